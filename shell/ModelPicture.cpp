#include "shell/ModelPicture.h"

namespace {

struct ModelPicture {
    const char* model;
    const char* file;
};

// Models whose picture is shared with, or named apart from, their model text.
const ModelPicture ModelPictures[] = {
    {"Avocet-11", "avocet11_p.png"},
    {"Petrel", "avocet11_p.png"},
    {"Avocet-11 PLUS", "avocet11plus_p.png"},
    {"Avocet21a", "avocet12_p.png"},
    {"Avocet21", "avocet12_p.png"},
    {"Avocet23 v2", "avocet23v2_p.png"},
    {"Avocet41", "avocet22s_p.png"},
    {"Avocet51", "avocet50_p.png"},
};

// Longer than any model name; keeps a hostile text from making a long path.
constexpr size_t LongestModelName = 40;

bool IsSafeNameChar(wxUniChar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_';
}

bool IsSafeModelName(const wxString& model)
{
    if (model.empty() || model.length() > LongestModelName)
        return false;
    for (const wxUniChar c : model)
        if (!IsSafeNameChar(c))
            return false;
    return true;
}

} // namespace

wxString ModelPictureFile(const wxString& model)
{
    for (const ModelPicture& entry : ModelPictures)
        if (model == entry.model)
            return entry.file;
    if (!IsSafeModelName(model))
        return {};
    return model.Lower() + "_p.png";
}
