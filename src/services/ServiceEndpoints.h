#pragma once

/** Where the maker's web service lives: its production deployment, its test deployment (replaced by the settings
    file's "TestServerAddress"), and the maker's web site, which links and download pages default to. */
namespace ServiceEndpoints
{
inline constexpr const char* productionBaseAddress = "https://api.tamsel-audio.com";
inline constexpr const char* testBaseAddress = "https://api-test.tamsel-audio.com";
inline constexpr const char* webSiteAddress = "https://www.tamsel-audio.com";
} // namespace ServiceEndpoints
