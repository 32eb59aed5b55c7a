#pragma once

/** Where the maker's web service lives: its production deployment and its test deployment. */
namespace ServiceEndpoints
{
inline constexpr const char* productionBaseAddress = "https://api.tamsel-audio.com";
inline constexpr const char* testBaseAddress = "https://api-test.tamsel-audio.com";
} // namespace ServiceEndpoints
