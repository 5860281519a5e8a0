/*
 * Passes every file drop on the drop window to FerryBucket, whose answer accepts or refuses it.
 */
#include "uploader/window/DnDFile.h"

#include "uploader/window/FerryBucket.h"

DnDFile::DnDFile(FerryBucket* bucket) : bucket(bucket)
{
}

bool DnDFile::OnDropFiles(wxCoord, wxCoord, const wxArrayString& filenames)
{
    return bucket->AcceptDrop(filenames);
}
