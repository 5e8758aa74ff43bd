// The start of a bare Qt program: an application and one empty window, painted once.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(457, 247);
    window.show();
    QCoreApplication::processEvents();
    window.grab();
    return 0;
}
