/*
 * Storage for the language flags, all off with English until start-up sets them.
 */
#include "shell/LanguageFlags.h"

bool LanguageFlags::german = false;
bool LanguageFlags::traditionalChinese = false;
bool LanguageFlags::french = false;
bool LanguageFlags::russian = false;
bool LanguageFlags::italian = false;
bool LanguageFlags::longLabels = false;
wxLanguage LanguageFlags::language = wxLANGUAGE_ENGLISH;

void LanguageFlags::Clear()
{
    // Resets to the English state, so setting a new language leaves no earlier flag on.
    german = traditionalChinese = french = russian = italian = longLabels = false;
    language = wxLANGUAGE_ENGLISH;
}
