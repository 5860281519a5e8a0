#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/font.h>
#include <wx/stattext.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class LodestarController;
class Lodestar_MainDlg;

// One page of the initialization wizard: the common frame (title, step text,
// description, two separator lines, seven navigation buttons), the links to
// the previous and next page of the chosen path, and the road every end of a
// wizard run takes. The main window makes the pages once and keeps them; a
// page is hidden and shown, never destroyed while the program runs.
class LodestarInitWiz_PageBase : public wxDialog {
public:
    enum {
        ID_Skip = 3842,
        ID_Back = 3843,
        ID_Next = 3844,
        ID_Cancel = 3845,
        ID_Exit = 3846,
        ID_Finish = 3847,
        ID_Login = 3848,
    };

    // Bits of PageButtonMask, in button id order.
    enum : uint32_t {
        SkipBit = 0x01,
        BackBit = 0x02,
        NextBit = 0x04,
        CancelBit = 0x08,
        ExitBit = 0x10,
        FinishBit = 0x20,
        LoginBit = 0x40,
    };
    static constexpr uint32_t DefaultButtons = BackBit | NextBit | CancelBit;

    static constexpr int PageWidth = 625;
    static constexpr int PageHeight = 432;

    explicit LodestarInitWiz_PageBase(Lodestar_MainDlg* parent);

    // Stored now, shown at the next page entry.
    void SetPageTitle(const wxString& text);
    void SetDescription(const wxString& text);
    void SetStep(int current, int total);

    // Enables or disables every button shown now; hidden ones keep their state.
    void EnableButtons(bool enable);

    // Remembers what the wizard asked for: GTK may report a page shown
    // again when the window system's notice of an earlier showing comes in
    // after the page was already left.
    bool Show(bool show = true) override;

    virtual void OnPaint(wxPaintEvent& event);
    // Page entry: runs on every showing, before the page is seen.
    virtual void OnInitDialog(wxInitDialogEvent& event);
    virtual void OnSkip(wxCommandEvent& event);
    virtual void OnBack(wxCommandEvent& event);
    virtual void OnNext(wxCommandEvent& event);
    // Ends the wizard run: every page back to the first one closes, the
    // main window is shown and usable again.
    virtual void OnCancel(wxCommandEvent& event);
    virtual void OnExit(wxCommandEvent& event);
    virtual void OnFinish(wxCommandEvent& event);
    virtual void OnLogin(wxCommandEvent& event);
    // The close box acts as Cancel; where the page has it off, a close
    // request from elsewhere (a key, the window manager) is refused too.
    void OnClose(wxCloseEvent& event);
    void EnableCloseBox(bool enable);
    bool IsCloseBoxEnabled() const { return closeBoxEnabled; }

    // Links the pages in the order given, leaving out pages not made; the
    // ends keep their outer links.
    static void LinkChain(std::initializer_list<LodestarInitWiz_PageBase*> pages);

    wxButton* GetButton(int id) const;
    const wxString& GetTitleText() const { return titleText; }
    const wxString& GetStepText() const { return stepText; }
    const wxString& GetDescriptionText() const { return descriptionText; }
    wxStaticText* GetTitleLabel() const { return titleLabel; }
    wxStaticText* GetStepLabel() const { return stepLabel; }
    wxStaticText* GetDescriptionLabel() const { return descriptionLabel; }

    uint32_t PageButtonMask = DefaultButtons;
    LodestarInitWiz_PageBase* prevPage = nullptr;
    LodestarInitWiz_PageBase* nextPage = nullptr;
    // Back passes over pages that are not included.
    bool included = true;

protected:
    // Hides this page and shows the other one (its page entry runs).
    void GoTo(LodestarInitWiz_PageBase* page);
    // The wizard's messages: a modal warning pop-up over this page.
    void Warn(const wxString& message);
    // Ends whatever this page waits for (a timer, an answer); every end of a
    // run passes here, so nothing late acts on a hidden page.
    virtual void StopWaiting() {}
    // The frame's separator lines; pages that paint more call it from their
    // own paint handler with their paint context.
    void PaintFrame(wxDC& dc);

    Lodestar_MainDlg& MainWindow() const;
    LodestarController& Controller() const;

    wxStaticText* titleLabel = nullptr;
    wxStaticText* stepLabel = nullptr;
    wxStaticText* descriptionLabel = nullptr;
    wxButton* skipButton = nullptr;
    wxButton* backButton = nullptr;
    wxButton* nextButton = nullptr;
    wxButton* cancelButton = nullptr;
    wxButton* exitButton = nullptr;
    wxButton* finishButton = nullptr;
    wxButton* loginButton = nullptr;
    wxString titleText;
    wxString stepText;
    wxString descriptionText;
    wxFont pageFont;
    wxWindow* parentWindow = nullptr;

private:
    void CreateFrame();
    void CreateButtons();
    void PlaceStepLabel();
    void PlaceDescription();
    void RestoreDrawnLayout();
    void FitPage();
    void PlaceButtons();
    void ShowMaskedButtons();
    void EndPage();
    void ReleaseMainWindow();
    void OnShow(wxShowEvent& event);

    Lodestar_MainDlg* mainWindow = nullptr;
    bool closeBoxEnabled = true;
    bool wantedShown = false;
    std::vector<std::pair<wxWindow*, wxRect>> drawnLayout;
    wxSize drawnClientSize;

    wxDECLARE_EVENT_TABLE();
};
