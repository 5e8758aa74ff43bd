// PieChart's controls and the painting of a PieDrawing into P's picture. The drawing's
// geometry (centre, radius, angles, legend boxes) is computed by DrawPieChart in twips; here it
// is only scaled to pixels and painted.
#include "ui/piechart/piechart.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <cmath>

#include "ui/dialogs/dialogparts.h"
#include "ui/platform/platform.h"
#include "ui/twips.h"

namespace ferrow::ui {

namespace {

constexpr int kPictureLeft = 120, kPictureTop = 600, kPictureWidth = 5775, kPictureHeight = 2775;
const QColor kDarkBlue(0, 0, 128);
const QColor kPictureBackground(255, 255, 224);

// The picture box's default font, also used to measure the legend text.
QFont PictureFont() { return Font("Sans Serif", 8.25); }

QColor Palette(int number) {
    const Rgb c = PaletteColour(number);
    return QColor(c.r, c.g, c.b);
}

// P shows the picture it was given; the drawing survives covering and repainting.
class PictureBox : public QWidget {
  public:
    PictureBox(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, picture_);
    }

  private:
    const QImage& picture_;
};

double ToPixels(double twips) { return twips / kTwipsPerPixel; }

// Angles in radians to the sixteenths of a degree that QPainter takes.
int Sixteenths(double radians) { return static_cast<int>(std::lround(radians * 180 / M_PI * 16)); }

void PaintWedges(QPainter& painter, const PieChartData& chart, const PieDrawing& drawing) {
    const QRectF circle(ToPixels(drawing.centreX - drawing.radius),
                        ToPixels(drawing.centreY - drawing.radius), ToPixels(2 * drawing.radius),
                        ToPixels(2 * drawing.radius));
    double total = 0;
    for (const PieSlice& s : chart.slices) total += s.value;

    for (std::size_t i = 0; i < drawing.wedges.size(); ++i) {
        const PieWedge& w = drawing.wedges[i];
        painter.setBrush(Palette(w.paletteColour));
        // From the start counter-clockwise to the end. Equal edges mean no width or the whole
        // circle, which only the slice's share tells apart.
        double span = static_cast<double>(w.endAngle) - w.startAngle;
        if (span < 0) span += 2 * kPi;
        if (w.endAngle == w.startAngle) {
            const double share = i < chart.slices.size() ? chart.slices[i].value / total : 0;
            if (std::fabs(share) >= 0.5) {
                painter.drawEllipse(circle);
                continue;
            }
        }
        painter.drawPie(circle, Sixteenths(w.startAngle), Sixteenths(span));
    }
}

void PaintLegend(QPainter& painter, const PieDrawing& drawing) {
    painter.setFont(PictureFont());
    for (const PieLegendRow& row : drawing.legend) {
        painter.setBrush(Palette(row.paletteColour));
        painter.drawRect(QRectF(ToPixels(row.boxX), ToPixels(row.boxY), ToPixels(row.boxWidth),
                                ToPixels(row.boxHeight)));
        painter.drawText(
            QRectF(ToPixels(row.textX), ToPixels(row.textY), Px(kPictureWidth), Px(kPictureHeight)),
            Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(row.text));
    }
}

}  // namespace

PieChart::PieChart(Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Window), platform_(platform) {
    setObjectName("PieChart");
    setWindowTitle("Graphical Pie Chart Review");
    setFixedSize(Px(6075), Px(4140));
    move(Px(1980), Px(1755));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kDarkBlue);
    setPalette(palette);
    setAutoFillBackground(true);

    CreateTitle();
    CreatePicture();
    QPushButton* copy = CreateButtons();
    setAttribute(Qt::WA_DeleteOnClose);
    new dialogparts::CloseOnEscape(this);
    dialogparts::TabOrder({p_, pieExit_, copy, title_});
}

void PieChart::CreateTitle() {
    title_ = new QLineEdit(this);
    title_->setObjectName("PieChartTitle");
    title_->setFrame(false);
    title_->setReadOnly(true);
    title_->setFocusPolicy(Qt::ClickFocus);
    Place(title_, 1440, 120, 3135, 420);
    Colour(title_, kDarkBlue, Qt::white);
    QFont titleFont = Font("MS Sans Serif", 12);
    titleFont.setStyleHint(QFont::SansSerif);
    title_->setFont(titleFont);
    title_->setAccessibleName("Chart title");
}

void PieChart::CreatePicture() {
    // One image pixel per device pixel, so that the chart stays sharp on a scaled screen; the
    // painter still works in logical pixels.
    const qreal ratio = devicePixelRatioF();
    picture_ = QImage(qRound(Px(kPictureWidth) * ratio), qRound(Px(kPictureHeight) * ratio),
                      QImage::Format_RGB32);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(kPictureBackground);
    p_ = new PictureBox(picture_, this);
    p_->setObjectName("P");
    p_->setAccessibleName("Pie chart");
    Place(p_, kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight);
}

QPushButton* PieChart::CreateButtons() {
    QPushButton* copy =
        dialogparts::MakeButton(this, "CopyToClip", "Copy to Clipboard", 120, 3600, 1815, 375);
    connect(copy, &QPushButton::clicked, this, &PieChart::CopyToClipboard);

    pieExit_ = dialogparts::MakeButton(this, "PieExit", "Exit", 4080, 3600, 1815, 375);
    connect(pieExit_, &QPushButton::clicked, this, &QWidget::close);
    return copy;
}

double PieChart::PictureWidth() { return Px(kPictureWidth) * kTwipsPerPixel; }
double PieChart::PictureHeight() { return Px(kPictureHeight) * kTwipsPerPixel; }

double PieChart::LegendTextHeight() {
    // Measured on an image like P's, so the layout fits what is painted.
    QImage device(1, 1, QImage::Format_RGB32);
    return QFontMetrics(PictureFont(), &device).height() * kTwipsPerPixel;
}

void PieChart::Draw(const PieChartData& chart, const PieDrawing& drawing) {
    title_->setText(QString::fromStdString(chart.title));
    picture_.fill(kPictureBackground);

    QPainter painter(&picture_);
    painter.setPen(QPen(Qt::black, 0));
    PaintWedges(painter, chart, drawing);
    PaintLegend(painter, drawing);
    painter.end();
    // What the picture shows, for those who cannot see it: the title and the legend.
    QStringList legend{QString::fromStdString(chart.title)};
    for (const PieLegendRow& row : drawing.legend) legend << QString::fromStdString(row.text);
    p_->setAccessibleDescription(legend.join("; "));
    p_->update();
}

void PieChart::CopyToClipboard() {
    platform_.ClipboardClear();
    platform_.ClipboardSetImage(picture_);
    pieExit_->setFocus();
}

}  // namespace ferrow::ui
