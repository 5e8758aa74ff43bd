// The main window's size: its client area grows with the window (the workspace takes the room
// gained, the controls beside its right and bottom edges move with them, the rest stays where it
// was designed), and the size the user last gave it is kept between runs as the text
// "WIDTHxHEIGHT", which leaves the settings file plain text for the command line's reader.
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

// The settings that keep the main window's last size (when not maximised) and whether it was
// maximised ("1" or "0").
inline constexpr const char* kWindowSizeSetting = "mainWindowSize";
inline constexpr const char* kWindowMaximizedSetting = "mainWindowMaximized";

// "1000x700" as a size, when both figures are whole numbers from `smallest` up to 100,000;
// nullopt for anything else (a setting an older or a damaged file holds).
std::optional<QSize> ParseWindowSize(std::string_view text, QSize smallest);
std::string WindowSizeText(QSize size);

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
