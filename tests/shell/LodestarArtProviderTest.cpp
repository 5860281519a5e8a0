/*
 * Checks that the installed art provider hands message boxes the same picture files the pop-ups
 * use, and that other art still comes at the size asked for. SetUp moves into the executable's
 * folder so the relative resource paths resolve, makes sure PNG files can be loaded, and pushes
 * the provider onto the art stack. TearDown takes the provider off again and restores the working
 * folder.
 */
#include "shell/LodestarArtProvider.h"

#include "platform/ExecutableDir.h"
#include "tests/shell/GuiTest.h"

#include <wx/image.h>

namespace {

class ArtProviderTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        saved = wxGetCwd();
        wxSetWorkingDirectory(wxString::FromUTF8(ExecutableDir()));
        // Handlers are added only when PNG has none, so the picture files below can be loaded.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        provider = new LodestarArtProvider;
        wxArtProvider::Push(provider);
    }
    void TearDown() override
    {
        wxArtProvider::Delete(provider);
        wxSetWorkingDirectory(saved);
    }

    // Compares only the RGB data, three bytes per pixel; alpha is not compared, so pictures alike
    // in colour but differing in transparency count as the same.
    static bool SamePixels(const wxImage& a, const wxImage& b)
    {
        if (a.GetSize() != b.GetSize())
            return false;
        const size_t bytes = size_t(a.GetWidth()) * size_t(a.GetHeight()) * 3;
        return std::equal(a.GetData(), a.GetData() + bytes, b.GetData());
    }

    wxString saved;
    LodestarArtProvider* provider = nullptr;
};

// A message box of each kind shows the very picture the pop-up of that kind
// shows, so the program has one sign for each.
TEST_F(ArtProviderTest, MessageBoxesShowThePopupSigns)
{
    struct Case {
        long style;
        const char* file;
    };
    // Warning and exclamation share one file, so both styles must give the same picture.
    const Case cases[] = {
        {wxICON_INFORMATION, "resource/popup_i_message.png"},
        {wxICON_WARNING, "resource/popup_i_warning.png"},
        {wxICON_EXCLAMATION, "resource/popup_i_warning.png"},
        {wxICON_ERROR, "resource/popup_i_error.png"},
    };
    for (const Case& c : cases) {
        const wxImage expected(c.file, wxBITMAP_TYPE_PNG);
        ASSERT_TRUE(expected.IsOk()) << c.file;
        const wxIcon icon = wxArtProvider::GetMessageBoxIcon(c.style);
        ASSERT_TRUE(icon.IsOk()) << c.file;
        wxBitmap shown;
        shown.CopyFromIcon(icon);
        EXPECT_TRUE(SamePixels(shown.ConvertToImage(), expected)) << c.file;
    }
}

TEST_F(ArtProviderTest, OtherArtAndOtherSizesStayUsable)
{
    // Question art has no picture file; a warning fetched at 16 by 16 must still come back at
    // exactly that size.
    EXPECT_EQ(LodestarArtProvider::PictureFile(wxART_QUESTION), nullptr);
    const wxBitmap small = wxArtProvider::GetBitmap(wxART_WARNING, wxART_OTHER, wxSize(16, 16));
    ASSERT_TRUE(small.IsOk());
    EXPECT_EQ(small.GetSize(), wxSize(16, 16));
}

} // namespace
