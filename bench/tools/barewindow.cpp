// The start of a bare Qt program: an application and one empty window, shown and painted by the
// event loop when the display exposes it, as every program's first window is; the run ends
// after that first paint.
#include <QApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>

namespace {

class EndAfterFirstPaint : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !ending_) {
            ending_ = true;
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    bool ending_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(457, 247);
    EndAfterFirstPaint end;
    window.installEventFilter(&end);
    window.show();
    return QApplication::exec();
}
