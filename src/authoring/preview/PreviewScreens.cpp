#include "authoring/preview/PreviewScreens.h"

#include "authoring/check/CheckReport.h"
#include "platform/base/Error.h"
#include "platform/paths/PrivateCopy.h"
#include "platform/text/TextCase.h"
#include "platform/ui/Snapshot.h"
#include "screens/QVButton.h"
#include "screens/QVForm.h"
#include "screens/ShowScreen.h"
#include "services/QVUtilities.h"
#include "shell/MainForm.h"

#include <algorithm>
#include <memory>
#include <set>

namespace qv {

namespace {

using ButtonList = std::vector<std::shared_ptr<QVButton>>;

// The buttons of a screen in the order of its collection: user buttons from Button0, then
// the standard buttons. A copy, because showing a screen reorders the collection.
ButtonList ButtonsOf(const QVForm& screen) {
    ButtonList buttons;
    for (const auto& entry : screen.Buttons)
        buttons.push_back(entry.item);
    return buttons;
}

std::string PlaceOf(const QVForm& screen, const QVButton& button, int& userNumber) {
    if (&button == screen.StdHelp().get())
        return "Help";
    if (&button == screen.StdBack().get())
        return "Back";
    if (&button == screen.StdExit().get())
        return "Exit";
    if (&button == screen.StdURL().get())
        return "URL";
    return "User button " + std::to_string(++userNumber);
}

// The file name without its extension, for anchors and the names of related pictures.
std::string StemOf(const std::string& name) {
    return name.substr(0, name.rfind('.'));
}

// Queues the picture for the PNG file of the given name. A file that cannot be written is
// said in the report once the walk is done (FinishPictures), and its entries lose it. Each
// screen has a file of its own; the look of a button that looks the same on many screens is
// written once.
bool WritePicture(PreviewOutput& output, const ui::Picture& picture, const std::string& name,
                  bool mayShare = false) {
    if (!output.pictures)
        output.pictures = std::make_shared<PictureWriter>(output.folder);
    output.pictures->Write(picture, name, mayShare);
    return true;
}

// Waits for the pictures of the walk, and points each entry at the file that holds its
// picture (one written before for a picture drawn again), or at none.
void FinishPictures(PreviewOutput& output, std::vector<StoryboardScreen>& screens) {
    if (!output.pictures)
        return;
    PictureWriter& pictures = *output.pictures;
    const std::vector<std::string> failed = pictures.Finish();
    for (const std::string& name : failed)
        output.report("cannot write " + output.folder + "/" + name);
    output.failed = output.failed || !failed.empty();
    const auto settle = [&](std::string& name) {
        if (name.empty())
            return;
        name = pictures.FileOf(name);
        if (std::binary_search(failed.begin(), failed.end(), name))
            name.clear();
    };
    for (StoryboardScreen& screen : screens) {
        settle(screen.picture);
        for (StoryboardButton& button : screen.buttons)
            settle(button.lookPicture);
    }
}

// The picture of the button's face in its pressed or rollover look; the look is undone
// at once, so the window shows the screen as before.
void WriteLookPicture(PreviewOutput& output, QVButton& button, StoryboardButton& entry,
                      const std::string& stem) {
    ui::PictureBox* face = button.Button();
    if (!face)
        return;
    ui::Picture look;
    if (button.ButtonType() == "Button") {
        button.Mouse_Down();
        look = ui::Snapshot(*face);
        button.Mouse_Up();
        entry.look = "pressed";
    } else if (button.ButtonType() == "RollOver") {
        button.Mouse_Move(true);
        look = ui::Snapshot(*face);
        button.Mouse_Move(false);
        entry.look = "rollover";
    } else {
        return;
    }
    const std::string name = output.names.Take(stem + "-" + entry.look, "png");
    if (WritePicture(output, look, name, true))
        entry.lookPicture = name;
}

class ScreenWalk {
public:
    ScreenWalk(MainForm& form, PreviewOutput& output) : m_form(form), m_output(output) {}

    std::vector<StoryboardScreen> Run();

private:
    struct Frame {
        QVForm* screen;
        ButtonList buttons;
        std::size_t next{0};
    };

    // The screen now shown, written down once; `error` when it could not be shown.
    void Record(QVForm& screen, const std::string& error = {});
    void GoBack();
    // Shows a screen as a click would; the error that stopped its display, or empty.
    std::string Show(const std::string& spec);

    MainForm& m_form;
    PreviewOutput& m_output;
    std::set<const QVForm*> m_recorded;
    std::vector<StoryboardScreen> m_screens;
    // Screen entries by screen, to fill in the links once every anchor is known.
    std::vector<const QVForm*> m_order;
};

void ScreenWalk::Record(QVForm& screen, const std::string& error) {
    m_recorded.insert(&screen);
    StoryboardScreen entry;
    entry.spec = screen.ScreenPath();
    entry.defaultTip = screen.DefaultTextTip;
    entry.error = error;
    const std::string name = m_output.names.Take(FileStemForSpec(entry.spec), "png");
    entry.anchor = StemOf(name);
    if (error.empty()) {
        const ui::Picture shot = ui::Snapshot(m_form);
        entry.width = shot.width();
        entry.height = shot.height();
        if (WritePicture(m_output, shot, name))
            entry.picture = name;
    }

    int userNumber = 0;
    for (const std::shared_ptr<QVButton>& button : ButtonsOf(screen)) {
        StoryboardButton b;
        b.spec = button->ButtonPath();
        b.place = PlaceOf(screen, *button, userNumber);
        b.caption = button->Title();
        b.toolTip = button->ToolTip();
        b.textToolTip = button->TextToolTip();
        b.kind = button->TargetType();
        b.target = button->Target();
        b.shown = error.empty() && button->Button() && button->Visible();
        if (b.shown)
            WriteLookPicture(m_output, *button, b, entry.anchor + "-" + LowerCase(b.place));
        entry.buttons.push_back(std::move(b));
    }
    m_screens.push_back(std::move(entry));
    m_order.push_back(&screen);
}

void ScreenWalk::GoBack() {
    std::string previous;
    if (m_form.Globals().ScreenHistory.Pop(previous))
        Show(previous);
}

std::string ScreenWalk::Show(const std::string& spec) {
    try {
        ShowScreen(m_form, spec);
    } catch (const Error& e) {
        return ErrorLine(e);
    }
    return {};
}

std::vector<StoryboardScreen> ScreenWalk::Run() {
    QVForm* first = m_form.Globals().CurrentScreen;
    if (!first)
        return {};
    Record(*first);
    // Depth first with a stack of our own, so that a chain of any length needs no deeper
    // native stack.
    std::vector<Frame> stack{{first, ButtonsOf(*first)}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.buttons.size()) {
            stack.pop_back();
            if (!stack.empty())
                GoBack();
            continue;
        }
        QVButton& button = *frame.buttons[frame.next++];
        if (!EqualsNoCase(button.TargetType(), "SCREEN"))
            continue;
        const std::unique_ptr<QVForm>* target = LookupItem(m_form.Screens, button.Target());
        if (!target || m_recorded.contains(target->get()))
            continue;
        // The click of a SCREEN button: the current screen goes on the history. A screen
        // that cannot be shown is written down without its picture, and the walk goes on
        // from the screen before.
        const std::string error = Show(button.Click(m_form));
        Record(**target, error);
        if (!error.empty()) {
            GoBack();
            continue;
        }
        stack.push_back({target->get(), ButtonsOf(**target)});
    }

    // Every screen is reachable from the first, so nothing should be left; one that is
    // still is shown from the first screen all the same.
    for (const auto& entry : m_form.Screens) {
        if (m_recorded.contains(entry.item.get()))
            continue;
        m_form.Globals().ScreenHistory.Push(first->ScreenPath());
        Record(*entry.item, Show(entry.item->ScreenPath()));
        GoBack();
    }

    // The links of SCREEN buttons to the entries of their screens.
    for (StoryboardScreen& screen : m_screens) {
        for (StoryboardButton& b : screen.buttons) {
            if (!EqualsNoCase(b.kind, "SCREEN"))
                continue;
            const std::unique_ptr<QVForm>* target = LookupItem(m_form.Screens, b.target);
            for (std::size_t i = 0; target && i < m_order.size(); ++i)
                if (m_order[i] == target->get())
                    b.targetAnchor = m_screens[i].anchor;
        }
    }
    return std::move(m_screens);
}

} // namespace

std::vector<StoryboardScreen> PreviewScreens(MainForm& form, PreviewOutput& output) {
    std::vector<StoryboardScreen> screens = ScreenWalk(form, output).Run();
    FinishPictures(output, screens);
    return screens;
}

} // namespace qv
