/*
 * Loads each picture the windows use from the resource folder beside the executable and checks its
 * format and size, and for some pictures its frame count or mask pixels. A fixed table covers the
 * named pictures, and two name lists expand into the tool and toolbar pictures, so adding an image
 * means adding an entry with its expected size.
 */
#include "platform/ExecutableDir.h"

#include <gtest/gtest.h>
#include <wx/image.h>

namespace {

struct Picture {
    const char* name;
    wxBitmapType type;
    int width, height;
};

// Every picture the windows name, in the format its name says, at the size
// the layouts were made for.
const Picture kPictures[] = {
    { "main_bg.png", wxBITMAP_TYPE_PNG, 750, 560 },
    { "ferry_bg.png", wxBITMAP_TYPE_PNG, 650, 490 },
    { "hk_help.png", wxBITMAP_TYPE_PNG, 24, 24 },
    { "hk_close.png", wxBITMAP_TYPE_PNG, 24, 24 },
    { "ferry_hk_close.png", wxBITMAP_TYPE_PNG, 24, 24 },
    { "i_configuration.png", wxBITMAP_TYPE_PNG, 22, 22 },
    { "arrow_down.png", wxBITMAP_TYPE_PNG, 10, 6 },
    { "dot.png", wxBITMAP_TYPE_PNG, 8, 8 },
    { "i_warning.png", wxBITMAP_TYPE_PNG, 20, 20 },
    { "popup_i_message.png", wxBITMAP_TYPE_PNG, 48, 48 },
    { "popup_i_warning.png", wxBITMAP_TYPE_PNG, 48, 48 },
    { "popup_i_error.png", wxBITMAP_TYPE_PNG, 48, 48 },
    { "hdd_individual.png", wxBITMAP_TYPE_PNG, 568, 116 },
    { "hdd_jbod.png", wxBITMAP_TYPE_PNG, 568, 116 },
    { "hdd_raid0.png", wxBITMAP_TYPE_PNG, 568, 116 },
    { "hdd_raid1.png", wxBITMAP_TYPE_PNG, 568, 116 },
    { "loading.gif", wxBITMAP_TYPE_GIF, 32, 32 },
    { "icons/AppIcon.ico", wxBITMAP_TYPE_ICO, 48, 48 },
    { "icons/Ferry.ico", wxBITMAP_TYPE_ICO, 48, 48 },
    { "icons/Ferry/Ferry.png", wxBITMAP_TYPE_PNG, 100, 64 },
    { "icons/Ferry/Ferry_working.png", wxBITMAP_TYPE_PNG, 100, 64 },
    { "avocet23_p.png", wxBITMAP_TYPE_PNG, 120, 96 },
    { "avocet11_p.png", wxBITMAP_TYPE_PNG, 120, 96 },
    { "avocet11plus_p.png", wxBITMAP_TYPE_PNG, 120, 96 },
    { "avocet12_p.png", wxBITMAP_TYPE_PNG, 120, 96 },
    { "avocet23v2_p.png", wxBITMAP_TYPE_PNG, 120, 96 },
    { "avocet22s_p.png", wxBITMAP_TYPE_PNG, 120, 96 },
    { "avocet50_p.png", wxBITMAP_TYPE_PNG, 120, 96 },
};

// Each stem names two 64x64 PNGs under tool/: one with the stem alone and one with "_on" appended.
const char* const kToolStems[] = {
    "mediaplay", "ferry", "networkdrive", "sharedfolder", "emule", "pyload",
    "btdownload", "wordpress", "gallery", "smart", "dropbox", "skyvault",
};

// Each name is a 20x20 PNG under toolbar/.
const char* const kToolbarPictures[] = {
    "connect", "refresh", "pause", "resume", "delete", "folder", "cleanup",
};

class ResourceImagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Handlers are added only when the PNG handler is missing, so running several tests does
        // not register them again.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
    }

    static wxImage Load(const wxString& name, wxBitmapType type)
    {
        // Paths are resolved against ExecutableDir, so these tests pass only where the resource
        // folder sits next to the test binary.
        return wxImage(wxString::FromUTF8(ExecutableDir()) + "/resource/" + name, type);
    }

    static void ExpectPicture(const wxString& name, wxBitmapType type, int width, int height)
    {
        const wxImage image = Load(name, type);
        // A failed ASSERT returns only from this helper, so the caller's loop goes on and still
        // reports the remaining pictures.
        ASSERT_TRUE(image.IsOk()) << name;
        EXPECT_EQ(image.GetWidth(), width) << name;
        EXPECT_EQ(image.GetHeight(), height) << name;
    }
};

TEST_F(ResourceImagesTest, NamedPicturesLoad)
{
    for (const Picture& p : kPictures)
        ExpectPicture(p.name, p.type, p.width, p.height);
    for (const char* stem : kToolStems) {
        ExpectPicture(wxString("tool/") + stem + ".png", wxBITMAP_TYPE_PNG, 64, 64);
        ExpectPicture(wxString("tool/") + stem + "_on.png", wxBITMAP_TYPE_PNG, 64, 64);
    }
    for (const char* name : kToolbarPictures)
        ExpectPicture(wxString("toolbar/") + name + ".png", wxBITMAP_TYPE_PNG, 20, 20);
}

TEST_F(ResourceImagesTest, IconsCarryTheUsualSizes)
{
    for (const char* name : { "icons/AppIcon.ico", "icons/Ferry.ico" }) {
        // Each icon file must hold exactly three images.
        EXPECT_EQ(wxImage::GetImageCount(wxString::FromUTF8(ExecutableDir()) + "/resource/" + name,
                                         wxBITMAP_TYPE_ICO), 3) << name;
        // Index 2 is the third image, which is expected to be the 48-pixel one.
        const wxImage large = wxImage(wxString::FromUTF8(ExecutableDir()) + "/resource/" + name,
                                      wxBITMAP_TYPE_ICO, 2);
        EXPECT_EQ(large.GetWidth(), 48) << name;
    }
}

TEST_F(ResourceImagesTest, LoadingPictureIsAnimated)
{
    // More than one frame is what marks the GIF as animated.
    EXPECT_GT(wxImage::GetImageCount(wxString::FromUTF8(ExecutableDir()) + "/resource/loading.gif",
                                     wxBITMAP_TYPE_GIF), 1);
}

// The drop window takes its shape from the pixels that are not the mask
// colour (255, 3, 3): the corners must be exactly that, the middle not.
TEST_F(ResourceImagesTest, DropWindowPicturesMarkTheirShape)
{
    for (const char* name : { "icons/Ferry/Ferry.png", "icons/Ferry/Ferry_working.png" }) {
        const wxImage image = Load(name, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(image.IsOk()) << name;
        // An alpha channel is rejected, because the shape is taken from the mask colour alone.
        EXPECT_FALSE(image.HasAlpha()) << name;
        // These are the four corners of a 100x64 picture, the size the table lists for both files.
        for (const wxPoint& corner : { wxPoint(0, 0), wxPoint(99, 0), wxPoint(0, 63), wxPoint(99, 63) }) {
            EXPECT_EQ(image.GetRed(corner.x, corner.y), 255) << name;
            EXPECT_EQ(image.GetGreen(corner.x, corner.y), 3) << name;
            EXPECT_EQ(image.GetBlue(corner.x, corner.y), 3) << name;
        }
        // The middle pixel only needs a green value other than 3 to differ from the mask colour.
        EXPECT_NE(image.GetGreen(50, 32), 3) << name;
    }
}

} // namespace
