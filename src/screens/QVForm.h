#pragma once

#include "platform/text/KeyedCollection.h"
#include "services/SettingsMgr.h"
#include "targets/LaunchHost.h"

#include <memory>
#include <string>
#include <string_view>

namespace qv {

class QVButton;
class ScreenWindow;
struct QVGlobals;

namespace ui {
class Label;
class PictureBox;
} // namespace ui

// The fields of an overlay spec 'file,x,y': the file (upper-cased) ends at the first comma,
// x and y at the next comma or colon, so a drive letter stays in the file name. x and y are
// the texts as written; the display reads them as 16-bit numbers.
struct OverlayFields {
    std::string file;
    std::string x;
    std::string y;
};
OverlayFields SplitOverlayFields(const std::string& spec);

// The keys a screen's section may hold besides its numbered Button and Bitmap keys.
inline constexpr std::string_view ScreenNamedKeys[] = {"AcrobatInstallPath",
                                                       "AcrobatNotInstalledString",
                                                       "ErrNoExecute",
                                                       "ErrNoPDFView",
                                                       "DefaultTextTip",
                                                       "DefaultTextTipFont",
                                                       "Help",
                                                       "Back",
                                                       "Exit",
                                                       "URL"};

// One screen of the menu, read once from one INI section named by its spec. It holds its
// user buttons, its overlay specs, its standard buttons (its own or the shared global ones)
// and the texts the launchers show for its buttons.
class QVForm {
public:
    using ButtonCollection = KeyedCollection<std::shared_ptr<QVButton>>;

    // Tip text and font while the screen is shown; empty means the global ones apply.
    std::string DefaultTextTip;
    std::string DefaultTextTipFont;
    // Texts for the targets of this screen's buttons; the catalogue sets them to the global
    // values before Init, and the screen's own keys replace them.
    std::string AcrobatInstallPath;
    std::string AcrobatNotInstalledString;
    std::string ErrNoExecute;
    std::string ErrNoPDFView;
    // User buttons in the order of their keys, then Help, Back, Exit and URL as present.
    ButtonCollection Buttons;

    // Hover update of a pointer move: the pointer shape, and every button learns whether it
    // is the one under the pointer (`overButton`, compared by identity; nullptr for none).
    void MouseMove(const QVButton* overButton);
    // Shows the screen on the main window: user buttons, standard buttons, tip font, overlays.
    void Display(ScreenWindow& frm);
    // The window of the last Display, nullptr before the first.
    ScreenWindow* DisplayWindow() const { return m_displayWindow; }

    // Binds the screen to its spec and background picture and reads its section; screens
    // without standard buttons of their own take the global ones of `globals`.
    void Init(std::string_view scrpath, std::string_view bmap, const QVGlobals& globals);
    // The same with the screen's section read already by the caller (`keys`, a reader of the
    // section the spec names), in the same run of reads.
    void Init(std::string_view scrpath, std::string_view bmap, const QVGlobals& globals,
              const SettingsMgr::SectionReader& keys);

    // The texts that the targets of the screen's buttons show.
    LaunchTexts TargetTexts() const {
        return {AcrobatInstallPath, AcrobatNotInstalledString, ErrNoExecute, ErrNoPDFView};
    }

    const std::string& Bitmap() const { return m_bitmap; }
    void SetBitmap(std::string bitmap) { m_bitmap = std::move(bitmap); }
    const std::string& ScreenPath() const { return m_screenPath; }

    const KeyedCollection<std::string>& Overlays() const { return m_overlays; }
    const std::shared_ptr<QVButton>& StdHelp() const { return m_stdHelp; }
    const std::shared_ptr<QVButton>& StdBack() const { return m_stdBack; }
    const std::shared_ptr<QVButton>& StdExit() const { return m_stdExit; }
    const std::shared_ptr<QVButton>& StdURL() const { return m_stdURL; }

private:
    void DisplayButton(QVButton& button, ui::PictureBox& pic, ui::Label& front, ui::Label& back,
                       ui::PictureBox* up, ui::PictureBox* down, const std::string& font);
    void DrawOverlays();
    void LoadDefinition(const QVGlobals& globals, const SettingsMgr::SectionReader& keys);
    void LoadStandardButton(const SettingsMgr::SectionReader& keys, const QVGlobals& globals,
                            std::string_view file, std::string_view name, std::string_view value,
                            std::shared_ptr<QVButton>& slot,
                            const std::shared_ptr<QVButton>& global, std::string_view type);

    std::string m_screenPath;
    std::string m_bitmap;
    KeyedCollection<std::string> m_overlays;
    std::shared_ptr<QVButton> m_stdHelp;
    std::shared_ptr<QVButton> m_stdBack;
    std::shared_ptr<QVButton> m_stdExit;
    std::shared_ptr<QVButton> m_stdURL;
    ScreenWindow* m_displayWindow{nullptr};
};

} // namespace qv
