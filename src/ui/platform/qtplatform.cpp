// The real platform layer. Boxes get the active window as parent; while one is up the hourglass
// gives way to the arrow, since the user has to point at its buttons.
#include "ui/platform/qtplatform.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace ferrow::ui {
namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Box texts break their lines with CR (as "a\rb"), CR LF or LF.
QString BoxText(const std::string& text) {
    QString shown = Q(text);
    shown.replace("\r\n", "\n");
    shown.replace('\r', '\n');
    return shown;
}

// The arrow for as long as a box or a modal window of ours waits for the user.
class ArrowScope {
  public:
    explicit ArrowScope(bool hourglass) : active_(hourglass) {
        if (active_) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowScope() {
        if (active_) QGuiApplication::restoreOverrideCursor();
    }
    ArrowScope(const ArrowScope&) = delete;
    ArrowScope& operator=(const ArrowScope&) = delete;

  private:
    bool active_;
};

QMessageBox::Icon BoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Stop:
            return QMessageBox::Critical;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Exclamation:
            return QMessageBox::Warning;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok:
            return QMessageBox::Ok;
        case Buttons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case Buttons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case Buttons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case Buttons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case Buttons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

Answer BoxAnswer(int button) {
    switch (button) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        case QMessageBox::Retry:
            return Answer::Retry;
        case QMessageBox::Ignore:
            return Answer::Ignore;
        case QMessageBox::Abort:
            return Answer::Abort;
        default:
            return Answer::Cancel;
    }
}

// Lines of one print item: "a\r\nb" is two lines, a trailing CR LF leaves an empty last line.
QStringList PrintLines(const std::string& text) {
    QString all = Q(text);
    all.replace("\r\n", "\n");
    return all.split('\n');
}

}  // namespace

QStringList DefaultCalculators() {
    return {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "mate-calc", "xcalc"};
}

std::optional<QString> FindManual() {
    const QStringList candidates = {
        QCoreApplication::applicationDirPath() + "/../share/doc/ferrowick/manual.html",
        QStringLiteral(FERROWICK_DOCDIR) + "/manual.html",
        QStringLiteral(FERROWICK_SOURCE_DOCS) + "/manual.html",
    };
    for (const QString& path : candidates) {
        QFileInfo info(path);
        if (info.isFile()) return info.canonicalFilePath();
    }
    return std::nullopt;
}

QtPlatform::QtPlatform() = default;

QtPlatform::~QtPlatform() {
    if (painter_ && painter_->isActive()) painter_->end();
    if (hourglass_) QGuiApplication::restoreOverrideCursor();
}

void QtPlatform::Show(const Message& message) {
    ArrowScope arrow(hourglass_);
    QMessageBox box(BoxIcon(message.icon), Q(message.title), BoxText(message.text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

Answer QtPlatform::Ask(const Question& question) {
    ArrowScope arrow(hourglass_);
    QMessageBox box(BoxIcon(question.icon), Q(question.title), BoxText(question.text),
                    BoxButtons(question.buttons), QApplication::activeWindow());
    return BoxAnswer(box.exec());
}

std::optional<std::string> QtPlatform::Input(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText) {
    ArrowScope arrow(hourglass_);
    QInputDialog box(QApplication::activeWindow());
    box.setWindowTitle(Q(title));
    box.setLabelText(BoxText(prompt));
    box.setTextValue(Q(defaultText));
    if (box.exec() != QDialog::Accepted) return std::nullopt;
    return box.textValue().toStdString();
}

void QtPlatform::SetPointer(Pointer pointer) {
    const bool hourglass = pointer == Pointer::Hourglass;
    if (hourglass == hourglass_) return;
    hourglass_ = hourglass;
    if (hourglass) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QGuiApplication::restoreOverrideCursor();
    }
}

CivilDate QtPlatform::Today() {
    const QDate d = QDate::currentDate();
    return CivilDate{d.year(), d.month(), d.day()};
}

void QtPlatform::ClipboardClear() { QGuiApplication::clipboard()->clear(); }

void QtPlatform::ClipboardSetText(const std::string& text) {
    // Other programs on this desktop expect LF line ends.
    QString native = Q(text);
    native.replace("\r\n", "\n");
    QGuiApplication::clipboard()->setText(native);
}

std::string QtPlatform::ClipboardText() {
    return QGuiApplication::clipboard()->text().toStdString();
}

void QtPlatform::ClipboardSetImage(const QImage& image) {
    QGuiApplication::clipboard()->setImage(image);
}

void QtPlatform::PrinterSetFont(const std::string& name, double pointSize) {
    fontName_ = Q(name);
    fontSize_ = pointSize;
    if (painter_ && painter_->isActive()) {
        QFont font(fontName_);
        font.setPointSizeF(fontSize_);
        painter_->setFont(QFont(font, printer_.get()));
    }
}

bool QtPlatform::EnsureJob() {
    if (jobStarted_) return !jobCancelled_;
    jobStarted_ = true;
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setDocName("Ferrowick report");
    {
        ArrowScope arrow(hourglass_);
        QPrintDialog dialog(printer_.get(), QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted) {
            jobCancelled_ = true;
            return false;
        }
    }
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        jobCancelled_ = true;
        Show(Message::Stop("The printer could not be started.", "Printer"));
        return false;
    }
    PrinterSetFont(fontName_.toStdString(), fontSize_);
    y_ = 0;
    return true;
}

void QtPlatform::PrintLine(const QString& line) {
    const QFontMetricsF metrics(painter_->font(), printer_.get());
    if (y_ > 0 && y_ + metrics.height() > painter_->device()->height()) {
        printer_->newPage();
        y_ = 0;
    }
    painter_->drawText(QPointF(0, y_ + metrics.ascent()), line);
    y_ += metrics.lineSpacing();
}

void QtPlatform::PrinterPrint(const std::string& text) {
    if (!EnsureJob()) return;
    for (const QString& line : PrintLines(text)) PrintLine(line);
}

void QtPlatform::PrinterNewPage() {
    if (!EnsureJob()) return;
    printer_->newPage();
    y_ = 0;
}

void QtPlatform::PrinterEndDoc() {
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
    printer_.reset();
    jobStarted_ = false;
    jobCancelled_ = false;
}

void QtPlatform::StartCalculator() {
    QStringList tried;
    const QString configured = Q(Setting(kCalculatorSetting, ""));
    if (!configured.trimmed().isEmpty()) {
        QStringList args = QProcess::splitCommand(configured);
        const QString program = args.takeFirst();
        if (QProcess::startDetached(program, args)) return;
        tried << configured;
    }
    for (const QString& name : DefaultCalculators()) {
        tried << name;
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty() && QProcess::startDetached(path, {})) return;
    }
    Show(Message::Plain(
        "No desktop calculator could be started. Tried: " + tried.join(", ").toStdString() + "."));
}

std::optional<std::string> QtPlatform::SaveFileName(const std::string& title,
                                                    const std::string& suggested,
                                                    const std::string& filter) {
    const QString name = QFileDialog::getSaveFileName(
        QApplication::activeWindow(), QString::fromStdString(title),
        QString::fromStdString(suggested), QString::fromStdString(filter));
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}

void QtPlatform::OpenManual() {
    const std::optional<QString> manual = FindManual();
    if (manual && QDesktopServices::openUrl(QUrl::fromLocalFile(*manual))) return;
    Show(Message::Plain(manual
                            ? "The user manual " + manual->toStdString() + " could not be opened."
                            : std::string("The user manual manual.html was not found.")));
}

std::string SavedSetting(std::string_view key, std::string_view defaultValue) {
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    return settings
        .value(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
               QString::fromUtf8(defaultValue.data(), static_cast<qsizetype>(defaultValue.size())))
        .toString()
        .toStdString();
}

std::string QtPlatform::Setting(std::string_view key, std::string_view defaultValue) {
    return SavedSetting(key, defaultValue);
}

void QtPlatform::SetSetting(std::string_view key, std::string_view value) {
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    settings.setValue(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())),
                      QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    settings.sync();
}

void QtPlatform::RunModal(QWidget& window) {
    ArrowScope arrow(hourglass_);
    if (auto* dialog = qobject_cast<QDialog*>(&window)) {
        dialog->exec();
        return;
    }
    // Any other window: modal until it is hidden or destroyed.
    QPointer<QWidget> guard(&window);
    QEventLoop loop;
    struct HideWatcher : QObject {
        QEventLoop* loop;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Hide) loop->quit();
            return false;
        }
    } watcher;
    watcher.loop = &loop;
    window.installEventFilter(&watcher);
    QObject::connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
    loop.exec();
    if (guard) {
        guard->removeEventFilter(&watcher);
        guard->setWindowModality(Qt::NonModal);
    }
}

void QtPlatform::EndProgram(int status) { QCoreApplication::exit(status); }

}  // namespace ferrow::ui
