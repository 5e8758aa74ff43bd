// The client area's top-left corner is what is kept: unlike the frame position it does not
// depend on whether the window manager has told us the frame's size yet.
#include "ui/keepplace.h"

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QWidget>
#include <optional>

namespace ferrow::ui {
namespace {

class PlaceKeeper : public QObject {
  public:
    explicit PlaceKeeper(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) return false;
        if (event->type() == QEvent::Hide && !window_->isMinimized()) {
            clientTopLeft_ = window_->geometry().topLeft();
        } else if (event->type() == QEvent::Show && clientTopLeft_ &&
                   window_->geometry().topLeft() != *clientTopLeft_) {
            // The show event comes before the window is mapped, so it maps in the right place.
            window_->setGeometry(QRect(*clientTopLeft_, window_->size()));
        }
        return false;
    }

  private:
    QWidget* window_;
    std::optional<QPoint> clientTopLeft_;
};

}  // namespace

void KeepPlaceWhenReshown(QWidget* window) { window->installEventFilter(new PlaceKeeper(window)); }

}  // namespace ferrow::ui
