// The main window's size: its client area grows with the window (the workspace takes the room
// gained, the controls beside its right and bottom edges move with them, the rest stays where it
// was designed), and the size the user last gave it is kept between runs as the text
// "WIDTHxHEIGHT" (and " maximized"), which leaves the settings file plain text for the command
// line's reader. It is written only when the user has changed it, once the window has stood
// still for a moment (or at the exit, if that comes first), so an exit seldom writes it.
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace ferrow::ui {

// The setting that keeps the main window's last size (its size when not maximised) and
// whether it was maximised: "1000x700", or "1000x700 maximized".
inline constexpr const char* kWindowSizeSetting = "mainWindowSize";

struct WindowPlace {
    QSize size;
    bool maximized = false;
    friend bool operator==(const WindowPlace&, const WindowPlace&) = default;
};

// The setting's text as a place, when both figures are whole numbers from `smallest` up to
// 100,000; nullopt for anything else (a setting an older or a damaged file holds).
std::optional<WindowPlace> ParseWindowPlace(std::string_view text, QSize smallest);
std::string WindowPlaceText(const WindowPlace& place);

// Places the controls of a client area designed for one size at any larger size.
class GrowingClient : public QObject {
  public:
    // How a control follows the client's growth.
    enum class Follow {
        Grows,        // its right and bottom edges move with the client's
        Right,        // moves with the right edge
        Bottom,       // moves with the bottom edge
        BottomRight,  // moves with both
    };

    // `client` as designed: its size now and its controls' places when they are added.
    explicit GrowingClient(QWidget* client);

    void Add(QWidget* control, Follow follow);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Place();

    struct Control {
        QWidget* widget;
        QRect designed;
        Follow follow;
    };
    QWidget* client_;
    QSize designed_;
    std::vector<Control> controls_;
};

}  // namespace ferrow::ui
