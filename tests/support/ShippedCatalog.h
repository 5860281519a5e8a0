#pragma once

#include "platform/ExecutableDir.h"

#include <wx/intl.h>
#include <wx/translation.h>

// The program's own catalog of a language, built beside the test binary, in
// force for the life of the object; English again after.
class ShippedCatalog {
public:
    explicit ShippedCatalog(wxLanguage language)
    {
        auto* translations = new wxTranslations;
        translations->SetLanguage(language);
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxString::FromUTF8(ExecutableDir() + "/locale"));
        loaded = translations->AddCatalog("Lodestar");
        wxTranslations::Set(translations);
    }
    ~ShippedCatalog() { wxTranslations::Set(nullptr); }
    ShippedCatalog(const ShippedCatalog&) = delete;
    ShippedCatalog& operator=(const ShippedCatalog&) = delete;

    bool loaded = false;
};
