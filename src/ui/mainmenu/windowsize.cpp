/*
 * Turns the main window's size text into a WindowPlace and back, and keeps a designed layout
 * fitted to a client area that grows. GrowingClient records a control's designed place when it is
 * added, then works out the new places from those records at each resize of the client.
 */
#include "ui/mainmenu/windowsize.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <charconv>

namespace ferrow::ui {
namespace {

constexpr int kLargestSide = 100000;

std::optional<int> Side(std::string_view text, int smallest) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    // from_chars reports overflow in ec, and comparing its stopping point with the end refuses
    // leftovers: "700px" fails although 700 was read.
    if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
    if (value < smallest || value > kLargestSide) return std::nullopt;
    return value;
}

}  // namespace

std::optional<WindowPlace> ParseWindowPlace(std::string_view text, QSize smallest) {
    WindowPlace place;
    constexpr std::string_view kMaximized = " maximized";
    // The suffix comes off before the split because the height must be digits to its end:
    // "1000x700 maximized" leaves "1000x700", cut at the first x into 1000 and 700.
    if (text.ends_with(kMaximized)) {
        place.maximized = true;
        text.remove_suffix(kMaximized.size());
    }
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = Side(text.substr(0, x), smallest.width());
    const auto height = Side(text.substr(x + 1), smallest.height());
    if (!width || !height) return std::nullopt;
    place.size = QSize(*width, *height);
    return place;
}

std::string WindowPlaceText(const WindowPlace& place) {
    return std::to_string(place.size.width()) + "x" + std::to_string(place.size.height()) +
           (place.maximized ? " maximized" : "");
}

GrowingClient::GrowingClient(QWidget* client)
    : QObject(client), client_(client), designed_(client->size()) {
    client->installEventFilter(this);
}

void GrowingClient::Add(QWidget* control, Follow follow) {
    controls_.push_back({control, control->geometry(), follow});
}

bool GrowingClient::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) Place();
    // False lets the client go on to handle the event itself.
    return false;
}

void GrowingClient::Place() {
    // Never smaller than designed: the controls would overlap.
    const int dx = std::max(0, client_->width() - designed_.width());
    const int dy = std::max(0, client_->height() - designed_.height());
    for (const Control& c : controls_) {
        // Starting from the designed place keeps repeated resizes from adding up: a client
        // designed 800 wide and now 1000 gives dx 200, and back at 800 it gives 0.
        QRect place = c.designed;
        switch (c.follow) {
            case Follow::Grows:
                place.adjust(0, 0, dx, dy);
                break;
            case Follow::Right:
                place.translate(dx, 0);
                break;
            case Follow::Bottom:
                place.translate(0, dy);
                break;
            case Follow::BottomRight:
                place.translate(dx, dy);
                break;
        }
        c.widget->setGeometry(place);
    }
}

}  // namespace ferrow::ui
