/*
 * Opens the bytes as a font in a FreeType instance of its own, looks for a character map and
 * releases both again.
 */
#include "platform/FontDataCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H

bool IsUsableFontData (const void* data, size_t numBytes)
{
    // FT_Long can be 32 bits wide, where a larger size would turn negative in the cast below.
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) 0x7fffffff)
        return false;

    FT_Library library = nullptr;
    if (FT_Init_FreeType (&library) != 0)
        return false;

    bool usable = false;
    FT_Face face = nullptr;

    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) numBytes, 0, &face) == 0)
    {
        usable = face != nullptr && face->num_charmaps > 0 && face->charmaps != nullptr;
        FT_Done_Face (face);
    }

    FT_Done_FreeType (library);
    return usable;
}
