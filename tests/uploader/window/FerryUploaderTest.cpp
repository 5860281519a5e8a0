#include "uploader/window/FerryUploader.h"

#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

namespace {

TEST(FerryUploaderPlacement, TheStoredPlaceCountsOnlyWithItsX)
{
    const struct {
        const char* stored;
        int x, y;
        bool onTop;
    } cases[] = {
        {"", 3, 10, false},
        {"[Ferry]\ny=40\nStayOnTop=1\n", 3, 10, false},
        {"[Ferry]\nx=120\ny=40\n", 120, 40, false},
        {"[Ferry]\nx=0\ny=0\nStayOnTop=1\n", 0, 0, true},
    };
    for (const auto& c : cases) {
        wxStringInputStream text(c.stored);
        const wxFileConfig config(text);
        const FerryUploader::Placement place = FerryUploader::ReadPlacement(config);
        EXPECT_EQ(place.x, c.x) << c.stored;
        EXPECT_EQ(place.y, c.y) << c.stored;
        EXPECT_EQ(place.onTop, c.onTop) << c.stored;
    }
}

} // namespace
