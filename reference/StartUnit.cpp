#include "StartUnit.h"
#include "gui/WindowKeys.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cmath>

#include "gui/Scaled.h"
#include "document/file_io.h"

namespace {
constexpr float kAnimationScale = 2.0f;
constexpr int kShortestFrameMs = 20; // a frame without a delay still takes this long
} // namespace

TStartForm::TStartForm(MainHooks hooks, QWidget* parent, const QString& animationFile)
    : QWidget(parent), hooks_(std::move(hooks)) {
    closeOnEscape(this);
    setObjectName(QStringLiteral("StartForm"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(kDesignWidth, kDesignHeight); // not rescaled for the screen
    idleTimer1_ = new QTimer(this);
    idleTimer1_->setObjectName(QStringLiteral("IdleTimer1"));
    idleTimer1_->setInterval(kRedrawMs);
    connect(idleTimer1_, &QTimer::timeout, this, &TStartForm::IdleTimer1Timer);

    // FormCreate
    AddAnimation(animationFile, kAnimationScale); // a failure only means no animation
    if (hooks_.setFirstBuildPending) hooks_.setFirstBuildPending(true);
    idleTimer1_->stop();
}

TStartForm::~TStartForm() = default;

bool TStartForm::AddAnimation(const QString& fileName, float scale) {
    // The animation file the start-up found (a bare name is taken from the working folder).
    const std::string name = fileName.toStdString();
    const zorkan::document::FileContent content = zorkan::document::readFileLimited(name, zorkan::document::kMaxDataFileBytes);
    const QString shown = QString::fromStdString(zorkan::document::printableName(name));
    if (!content.bytes) {
        hint_ = QStringLiteral("Анимация не показана: %1.\nЩелчок закрывает это окно.")
                    .arg(QString::fromStdString(content.message));
        update();
        return false;
    }
    auto data = std::make_unique<QBuffer>();
    data->setData(QByteArray::fromStdString(*content.bytes));
    auto movie = std::make_unique<QMovie>(data.get());
    movie->setCacheMode(QMovie::CacheAll);
    if (!movie->isValid() || !movie->jumpToFrame(0) || movie->currentImage().isNull()) {
        hint_ = QStringLiteral("Анимация не показана: файл %1 повреждён или это не GIF. Его можно восстановить, "
                               "переустановив программу.\nЩелчок закрывает это окно.")
                    .arg(shown);
        update();
        return false;
    }
    hint_.clear();
    const QSize size = movie->currentImage().size();
    // Width and height times the scale, halves to even, then from design units to pixels.
    const int width = Scaled(static_cast<int>(std::nearbyint(size.width() * scale)));
    const int height = Scaled(static_cast<int>(std::nearbyint(size.height() * scale)));
    setFixedSize(width, height);
    Animation animation;
    animation.data = std::move(data);
    animation.movie = std::move(movie);
    animation.rect = QRect(0, 0, width, height);
    animations_.push_back(std::move(animation));
    idleTimer1_->stop();
    update();
    return true;
}

int TStartForm::currentFrame(int animation) const {
    return animation < animationCount() ? animations_[animation].movie->currentFrameNumber() : -1;
}

void TStartForm::advance(Animation& a) {
    // Steps on through every frame whose delay has passed since it was shown, round to the first.
    if (!a.clock.isValid()) {
        a.clock.start();
        a.nextFrameAt = std::max(a.movie->nextFrameDelay(), kShortestFrameMs);
        return;
    }
    const qint64 now = a.clock.elapsed();
    int steps = 0;
    while (now >= a.nextFrameAt && steps++ <= a.movie->frameCount()) {
        if (!a.movie->jumpToNextFrame()) a.movie->jumpToFrame(0);
        a.nextFrameAt += std::max(a.movie->nextFrameDelay(), kShortestFrameMs);
    }
    if (now >= a.nextFrameAt) a.nextFrameAt = now + kShortestFrameMs; // far behind: catch up at once
}

void TStartForm::IdleTimer1Timer() {
    idleTimer1_->stop();
    for (Animation& a : animations_) advance(a);
    update();
    idleTimer1_->start();
}

void TStartForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The erase colour is the window's own: every frame is drawn onto it afresh.
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const Animation& a : animations_) p.drawPixmap(a.rect, a.movie->currentPixmap());
    if (animations_.empty() && !hint_.isEmpty()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(rect().adjusted(Scaled(12), Scaled(12), -Scaled(12), -Scaled(12)),
                   Qt::AlignCenter | Qt::TextWordWrap, hint_);
    }
    // Enabled, not restarted: frequent repaints must not hold the next frame back.
    if (!idleTimer1_->isActive()) idleTimer1_->start();
}

void TStartForm::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) StartPaintBoxClick();
}

void TStartForm::StartPaintBoxClick() { close(); }

void TStartForm::showEvent(QShowEvent* event) {
    centreOnScreen();
    if (!idleTimer1_->isActive()) idleTimer1_->start();
    QWidget::showEvent(event);
}

void TStartForm::closeEvent(QCloseEvent* event) {
    if (hooks_.firstBuildPending && hooks_.firstBuildPending()) {
        if (hooks_.buttonBuildClick) hooks_.buttonBuildClick();
        if (hooks_.setFirstBuildPending) hooks_.setFirstBuildPending(false);
    }
    idleTimer1_->stop();
    event->accept(); // only hidden: the window lives until the program ends
}

void TStartForm::showWithDialogFrame() {
    if (windowFlags().testFlag(Qt::FramelessWindowHint)) {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                       Qt::WindowStaysOnTopHint);
        setWindowTitle(QStringLiteral("Zorkan")); // a window list or task bar names it
    }
    show();
    raise();
    activateWindow();
}

void TStartForm::centreOnScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = frameGeometry();
    frame.moveCenter(screen->geometry().center());
    move(frame.topLeft());
}
