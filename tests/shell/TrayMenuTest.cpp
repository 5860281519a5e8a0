/*
 * Builds TrayMenuState values and passes them to ComposeTrayMenu, then compares the result with an
 * expected title and a rendered list of entries. Each case copies a base state and changes a few
 * fields, and every expected list ends with the shared About/Exit tail. A built-in-memory gettext
 * catalog, loaded through a custom wxTranslationsLoader, checks that composed labels are
 * translated one piece at a time.
 */
#include "shell/TrayMenu.h"

#include "tests/shell/LanguageGuard.h"

#include <gtest/gtest.h>
#include <wx/arrstr.h>
#include <wx/translation.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// One line per entry: "---" for a separator, else the id, "[x] " or "[ ] "
// for a check entry, the label, and " (disabled)" when greyed out.
std::vector<std::string> Render(const TrayMenu& menu)
{
    std::vector<std::string> lines;
    for (const TrayMenuEntry& e : menu.entries) {
        if (e.kind == wxITEM_SEPARATOR) {
            lines.push_back("---");
            continue;
        }
        std::string line = std::to_string(e.id) + " ";
        if (e.kind == wxITEM_CHECK)
            line += e.checked ? "[x] " : "[ ] ";
        line += e.label.utf8_string();
        if (!e.enabled)
            line += " (disabled)";
        lines.push_back(line);
    }
    return lines;
}

// A remembered current classic device with two disks, a "RAID 1" volume, the uploader set up and
// the main window shown. The cases show the Ferry bucket entry (514) enabled in this state.
TrayMenuState ClassicDevice()
{
    TrayMenuState s;
    s.deviceRemembered = true;
    s.hasCurrentDevice = true;
    s.hostName = "storage-1";
    s.classicModel = true;
    s.diskCount = 2;
    s.volumeType = "RAID 1";
    s.uploaderSetUp = true;
    s.mainWindowShown = true;
    return s;
}

struct CompositionCase {
    const char* name;
    TrayMenuState state;
    const char* title;
    std::vector<std::string> lines;
};

// Takes the state by value, so every case starts from its own copy of the base and changes only
// what the lambda sets.
template <typename Change>
TrayMenuState With(TrayMenuState s, Change change)
{
    change(s);
    return s;
}

// Every composed menu ends with a separator, About (520) and Exit (521).
const std::vector<std::string> tail = { "---", "520 About", "521 Exit" };

std::vector<std::string> Lines(std::vector<std::string> head)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

std::vector<CompositionCase> Cases()
{
    // The cases show the following rules. With no remembered device the first entry toggles the
    // Seeker (516); otherwise it toggles the main screen (515), disabled while the device list is
    // shown. The Ferry wording and entry 519 need a classic model and a current device. Entry 514
    // also needs the uploader set up, and it is disabled with zero disks or a volume type that is
    // empty or exactly "NONE". The title is the host name only when there is a current device.
    return {
        { "no device remembered, list hidden", TrayMenuState{}, "",
          Lines({ "516 Show Seeker", "---", "518 [ ] Enable Lodestar when system starts up" }) },
        { "no device remembered, list shown",
          With(TrayMenuState{}, [](auto& s) { s.deviceListShown = true; s.runAtStartup = true; }), "",
          Lines({ "516 Hide Seeker", "---", "518 [x] Enable Lodestar when system starts up" }) },
        { "remembered, main window hidden, list shown",
          With(TrayMenuState{}, [](auto& s) { s.deviceRemembered = true; s.deviceListShown = true; }), "",
          Lines({ "515 Show Main Screen (disabled)", "---",
                  "518 [ ] Enable Lodestar when system starts up" }) },
        { "classic device, bucket shown and on top", With(ClassicDevice(), [](auto& s) {
              s.dropWindowShown = true;
              s.dropWindowOnTop = true;
              s.runAtStartup = true;
          }),
          "storage-1",
          Lines({ "515 Hide Main Screen", "514 Hide Ferry bucket", "---",
                  "518 [x] Enable Ferry when system starts up", "519 [x] Ferry stays on top" }) },
        { "classic device, bucket minimised",
          With(ClassicDevice(), [](auto& s) { s.dropWindowShown = true; s.dropWindowMinimised = true; }),
          "storage-1",
          Lines({ "515 Hide Main Screen", "514 Show Ferry bucket", "---",
                  "518 [ ] Enable Ferry when system starts up", "519 [ ] Ferry stays on top" }) },
        { "classic device without disks", With(ClassicDevice(), [](auto& s) { s.diskCount = 0; }),
          "storage-1",
          Lines({ "515 Hide Main Screen", "514 Show Ferry bucket (disabled)", "---",
                  "518 [ ] Enable Ferry when system starts up",
                  "519 [ ] Ferry stays on top (disabled)" }) },
        { "classic device, volume NONE", With(ClassicDevice(), [](auto& s) { s.volumeType = "NONE"; }),
          "storage-1",
          Lines({ "515 Hide Main Screen", "514 Show Ferry bucket (disabled)", "---",
                  "518 [ ] Enable Ferry when system starts up",
                  "519 [ ] Ferry stays on top (disabled)" }) },
        { "classic device, no volume type", With(ClassicDevice(), [](auto& s) { s.volumeType.clear(); }),
          "storage-1",
          Lines({ "515 Hide Main Screen", "514 Show Ferry bucket (disabled)", "---",
                  "518 [ ] Enable Ferry when system starts up",
                  "519 [ ] Ferry stays on top (disabled)" }) },
        { "volume type compared case-sensitively",
          With(ClassicDevice(), [](auto& s) { s.volumeType = "none"; }), "storage-1",
          Lines({ "515 Hide Main Screen", "514 Show Ferry bucket", "---",
                  "518 [ ] Enable Ferry when system starts up", "519 [ ] Ferry stays on top" }) },
        { "classic device, uploader not set up",
          With(ClassicDevice(), [](auto& s) { s.uploaderSetUp = false; }), "storage-1",
          Lines({ "515 Hide Main Screen", "---", "518 [ ] Enable Ferry when system starts up",
                  "519 [ ] Ferry stays on top" }) },
        { "other model", With(ClassicDevice(), [](auto& s) { s.classicModel = false; }), "storage-1",
          Lines({ "515 Hide Main Screen", "---", "518 [ ] Enable Lodestar when system starts up" }) },
        { "classic flag without a current device",
          With(ClassicDevice(), [](auto& s) { s.hasCurrentDevice = false; }), "",
          Lines({ "515 Hide Main Screen", "---", "518 [ ] Enable Lodestar when system starts up" }) },
    };
}

TEST(TrayMenuComposition, EntriesFollowTheState)
{
    for (const CompositionCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A menu must exist here because none of these states sets setupBusy.
        const std::optional<TrayMenu> menu = ComposeTrayMenu(c.state);
        ASSERT_TRUE(menu.has_value());
        EXPECT_EQ(menu->title.utf8_string(), c.title);
        EXPECT_EQ(Render(*menu), c.lines);
    }
}

TEST(TrayMenuComposition, NoMenuWhileSetupRuns)
{
    // Starts from a state that would otherwise give a full menu, so the missing menu is due to
    // setupBusy alone.
    TrayMenuState s = ClassicDevice();
    s.setupBusy = true;
    EXPECT_FALSE(ComposeTrayMenu(s).has_value());
}

// A message catalog built in memory in the binary .mo layout: header, the
// table of originals, the table of translations, then the texts.
wxScopedCharBuffer MoCatalog(const std::map<std::string, std::string>& messages)
{
    // The entry under the empty key is the catalog header that declares UTF-8. std::map sorts it
    // first and keeps the originals in byte order, the sorted order the .mo layout calls for.
    std::map<std::string, std::string> all = messages;
    all[""] = "Content-Type: text/plain; charset=UTF-8\n";
    // Each message takes 8 bytes in each table: a length word and an offset word. With the six
    // test messages plus the header, count is 7. The original table then starts at 28, the
    // translation table at 28 + 56 = 84, and the texts at 84 + 56 = 140.
    const uint32_t count = static_cast<uint32_t>(all.size());
    const uint32_t originals = 28;
    const uint32_t translations = originals + 8 * count;
    // The seven header words: the format's identifying word, revision 0, the message count, the
    // two table offsets, a hash table size of 0 and that table's offset.
    std::vector<uint32_t> words = { 0x950412de, 0, count, originals, translations, 0,
                                    translations + 8 * count };
    std::string texts;
    const uint32_t textStart = translations + 8 * count;
    std::vector<uint32_t> originalTable;
    std::vector<uint32_t> translationTable;
    // Records the text's length without its terminating NUL and its offset from the start of the
    // data, then appends the text and the NUL.
    auto add = [&](const std::string& text, std::vector<uint32_t>& table) {
        table.push_back(static_cast<uint32_t>(text.size()));
        table.push_back(textStart + static_cast<uint32_t>(texts.size()));
        texts += text;
        texts += '\0';
    };
    // Both loops walk the same map in the same order, so the n-th translation entry matches the
    // n-th original.
    for (const auto& [original, translation] : all)
        add(original, originalTable);
    for (const auto& [original, translation] : all)
        add(translation, translationTable);
    words.insert(words.end(), originalTable.begin(), originalTable.end());
    words.insert(words.end(), translationTable.begin(), translationTable.end());
    // The words are copied in host byte order.
    std::string bytes(reinterpret_cast<const char*>(words.data()), words.size() * 4);
    bytes += texts;
    // CreateOwned hands the block to the buffer, which releases it with free, so it is allocated
    // with malloc and not taken from the std::string.
    char* owned = static_cast<char*>(std::malloc(bytes.size()));
    std::memcpy(owned, bytes.data(), bytes.size());
    return wxCharBuffer::CreateOwned(owned, bytes.size());
}

// Serves one fixed set of messages as a catalog for whatever domain is asked for.
class OneCatalogLoader : public wxTranslationsLoader {
public:
    explicit OneCatalogLoader(std::map<std::string, std::string> messages)
        : messages(std::move(messages))
    {
    }
    // Builds a fresh catalog on each call; the language argument is ignored.
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString&) override
    {
        return wxMsgCatalog::CreateFromData(MoCatalog(messages), domain);
    }
    wxArrayString GetAvailableTranslations(const wxString&) const override
    {
        // Reports only "de", so SetLanguage("de") has a catalog to pick.
        wxArrayString languages;
        languages.Add("de");
        return languages;
    }

private:
    std::map<std::string, std::string> messages;
};

// Each piece of a composed label has its own translation, so a label
// translated as a whole would stay English here.
TEST(TrayMenuComposition, LabelsAreTranslatedPieceByPiece)
{
    const LanguageGuard english;
    // wxTranslations::Set takes ownership of this object, and SetLoader takes ownership of the
    // loader, so neither is deleted here.
    auto* translations = new wxTranslations;
    wxTranslations::Set(translations);
    translations->SetLoader(new OneCatalogLoader({
        { "Show ", "Zeige " },
        { "Ferry", "Faehre" },
        { " bucket", " Korb" },
        { "Enable ", "Starte " },
        { " when system starts up", " mit dem System" },
        { " stays on top", " bleibt oben" },
    }));
    translations->SetLanguage("de");
    ASSERT_TRUE(translations->AddCatalog("Lodestar"));

    const std::optional<TrayMenu> menu = ComposeTrayMenu(ClassicDevice());
    ASSERT_TRUE(menu.has_value());
    // "Hide Main Screen" has no catalog entry and stays as it is. The Ferry labels are assembled
    // from separately translated pieces such as "Zeige " + "Faehre" + " Korb".
    EXPECT_EQ(Render(*menu), Lines({ "515 Hide Main Screen", "514 Zeige Faehre Korb", "---",
                                     "518 [ ] Starte Faehre mit dem System",
                                     "519 [ ] Faehre bleibt oben" }));
}

} // namespace
