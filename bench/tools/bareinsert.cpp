// The toolkit's own cost of taking a text: FILE (a report, CR LF between lines) read and its
// lines put as a text box holds them (untimed), then inserted at once into a bare
// QTextDocument, made afresh each time. Prints the milliseconds of each of ROUNDS insertions:
// the first (what a fresh process pays, as the desktop program does), then the rest.
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_bareinsert FILE [ROUNDS]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = file.readAll();
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 1;
    for (int i = 0; i < rounds; ++i) {
        QString text = QString::fromUtf8(bytes);
        text.replace("\r\n", "\n");
        QElapsedTimer timer;
        timer.start();
        QTextDocument document;
        QTextCursor(&document).insertText(text);
        std::printf("%.3f\n", static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return 0;
}
