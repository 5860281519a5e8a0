/*
 * Hands the toolkit's information, warning and error art ids the pop-ups' icon files, loaded as
 * PNG and scaled only when another size is asked.
 */
#include "shell/LodestarArtProvider.h"

#include "shell/Lodestar_PopWin.h"
#include "shell/PngResource.h"

#include <wx/image.h>

namespace {

// Pairs an art id with the pop-up kind that indexes PopupIconFiles.
struct Sign {
    const char* artId;
    int popupKind;
};

const Sign Signs[] = {
    {wxART_INFORMATION, Lodestar_PopWin::Message},
    {wxART_WARNING, Lodestar_PopWin::Warning},
    {wxART_ERROR, Lodestar_PopWin::Error},
};

} // namespace

const char* LodestarArtProvider::PictureFile(const wxArtID& id)
{
    for (const Sign& sign : Signs)
        if (id == sign.artId)
            return PopupIconFiles[sign.popupKind];
    return nullptr;
}

wxBitmap LodestarArtProvider::CreateBitmap(const wxArtID& id, const wxArtClient&, const wxSize& size)
{
    const char* file = PictureFile(id);
    if (!file)
        return wxNullBitmap;
    const wxBitmap bitmap = LoadPngResource(file);
    // A failed load, a default size or a matching size returns the picture unscaled.
    if (!bitmap.IsOk() || size == wxDefaultSize || size == bitmap.GetSize())
        return bitmap;
    return wxBitmap(bitmap.ConvertToImage().Scale(size.x, size.y, wxIMAGE_QUALITY_HIGH));
}
