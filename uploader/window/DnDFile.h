#pragma once

#include <wx/dnd.h>

class FerryBucket;

// The drop window's drop target: hands every drop to the window, which
// accepts or refuses it.
class DnDFile : public wxFileDropTarget {
public:
    explicit DnDFile(FerryBucket* bucket);

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) override;

private:
    FerryBucket* bucket;
};
