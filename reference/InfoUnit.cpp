#include "InfoUnit.h"
#include "gui/WindowKeys.h"

#include <QComboBox>
#include <algorithm>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "InfoCaptions.h"
#include "ReferencePictures.h"
#include "gui/Scaled.h"

namespace {

constexpr int kClientWidth = 960;
constexpr int kClientHeight = 776;
constexpr int kPanelHeight = 56;
constexpr int kBackLeft = 224;
constexpr int kListLeft = 336;
constexpr int kListWidth = 312;
constexpr int kForvardLeft = 672;
constexpr int kButtonWidth = 94;
constexpr int kButtonHeight = 31;
constexpr int kLastItem = zorkan::kInfoPictureCount - 1;

} // namespace

InfoImage::InfoImage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ImageInfo"));
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void InfoImage::setPicture(const QPixmap& picture) {
    picture_ = picture;
    scaled_ = QPixmap();
    update();
}

void InfoImage::paintEvent(QPaintEvent*) {
    if (picture_.isNull()) return;
    const QSize want = picture_.size().scaled(size(), Qt::KeepAspectRatio);
    if (scaled_.size() != want) scaled_ = picture_.scaled(want, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(this);
    p.drawPixmap((width() - scaled_.width()) / 2, (height() - scaled_.height()) / 2, scaled_);
}

void InfoImage::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

TInfoForm::TInfoForm(QWidget* parent) : QWidget(parent) {
    closeOnEscape(this);
    setObjectName(QStringLiteral("InfoForm"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Справочные данные"));

    imageInfo_ = new InfoImage(this);
    buttonPanel_ = new QWidget(this);
    buttonPanel_->setObjectName(QStringLiteral("ButtonPanel"));
    buttonPanel_->setFixedHeight(Scaled(kPanelHeight));
    buttonPanel_->setBackgroundRole(QPalette::Button);
    buttonPanel_->setAutoFillBackground(true);

    buttonBack_ = new QPushButton(QStringLiteral("< Назад"), buttonPanel_);
    buttonBack_->setObjectName(QStringLiteral("ButtonBack"));
    selectImageComboBox_ = new QComboBox(buttonPanel_);
    selectImageComboBox_->setObjectName(QStringLiteral("SelectImageComboBox"));
    // A list to choose from, never a field to type in; as wide as its longest caption.
    selectImageComboBox_->setEditable(false);
    selectImageComboBox_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    selectImageComboBox_->setMaxVisibleItems(zorkan::kInfoPictureCount);
    for (const char* caption : zorkan::kInfoCaptions) selectImageComboBox_->addItem(QString::fromUtf8(caption));
    selectImageComboBox_->setCurrentIndex(-1);
    connect(selectImageComboBox_, &QComboBox::currentIndexChanged, this,
            [this] { selectImageComboBox_->setToolTip(selectImageComboBox_->currentText()); });
    buttonForvard_ = new QPushButton(QStringLiteral("Вперед >"), buttonPanel_);
    buttonForvard_->setObjectName(QStringLiteral("ButtonForvard"));
    buttonPanel_->installEventFilter(this); // keeps the buttons in place as the panel resizes

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(imageInfo_, 1);
    layout->addWidget(buttonPanel_);
    resize(Scaled(kClientWidth), Scaled(kClientHeight));

    connect(buttonBack_, &QPushButton::clicked, this, &TInfoForm::ButtonBackClick);
    connect(buttonForvard_, &QPushButton::clicked, this, &TInfoForm::ButtonForvardClick);
    connect(selectImageComboBox_, &QComboBox::activated, this, &TInfoForm::SelectImageComboBoxChange);
    connect(imageInfo_, &InfoImage::clicked, this, &TInfoForm::ImageInfoClick);
}

int TInfoForm::itemIndex() const { return selectImageComboBox_->currentIndex(); }

QString TInfoForm::pictureResource(int item) {
    registerReferencePictures();
    return QStringLiteral(":/reference/INFO%1").arg(item);
}

QString TInfoForm::titleResource() {
    registerReferencePictures();
    return QStringLiteral(":/reference/TITLE");
}

void TInfoForm::showPicture(const QString& resource) {
    // Decoded here, when chosen; only the picture shown is kept.
    imageInfo_->setPicture(QPixmap(resource));
    pictureName_ = resource;
}

void TInfoForm::SelectImageComboBoxChange() {
    const int item = itemIndex();
    if (item < 0) return;
    showPicture(pictureResource(item));
}

void TInfoForm::ButtonBackClick() {
    const int item = itemIndex();
    if (item < 0) return;
    if (item > 0) selectImageComboBox_->setCurrentIndex(item - 1);
    SelectImageComboBoxChange();
}

void TInfoForm::ButtonForvardClick() {
    const int item = itemIndex();
    if (item < kLastItem) selectImageComboBox_->setCurrentIndex(item + 1); // from no item to item 0
    SelectImageComboBoxChange();
}

void TInfoForm::ImageInfoClick() {
    if (waiting_) return;
    const int item = itemIndex();
    if (item < 0) {
        // A pause before the first picture, the window not reacting meanwhile; the event loop runs on.
        waiting_ = true;
        setEnabled(false);
        setCursor(Qt::WaitCursor);
        QTimer::singleShot(kFirstClickWaitMs, this, &TInfoForm::chooseAfterWait);
        return;
    }
    selectImageComboBox_->setCurrentIndex(item == kLastItem ? 0 : item + 1);
    SelectImageComboBoxChange();
}

void TInfoForm::chooseAfterWait() {
    waiting_ = false;
    setEnabled(true);
    unsetCursor();
    selectImageComboBox_->setCurrentIndex(0);
    SelectImageComboBoxChange();
}

void TInfoForm::showEvent(QShowEvent* event) {
    // The title picture until the first choice, decoded on the first showing; the window then
    // opens centred on the screen, and later where the user left it.
    if (pictureName_.isEmpty()) {
        showPicture(titleResource());
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

void TInfoForm::placeButtons() {
    // The design's positions, the group centred when the window is wider or narrower than designed.
    const int offset = (buttonPanel_->width() - Scaled(kClientWidth)) / 2;
    const int buttonTop = (buttonPanel_->height() - Scaled(kButtonHeight)) / 2;
    const int listHeight = selectImageComboBox_->sizeHint().height();
    // The list widens to hold its longest caption whole; the buttons step aside by half each.
    const int listWidth = std::max(Scaled(kListWidth), selectImageComboBox_->sizeHint().width());
    const int grow = listWidth - Scaled(kListWidth);
    buttonBack_->setGeometry(offset + Scaled(kBackLeft) - grow / 2, buttonTop, Scaled(kButtonWidth), Scaled(kButtonHeight));
    selectImageComboBox_->setGeometry(offset + Scaled(kListLeft) - grow / 2, (buttonPanel_->height() - listHeight) / 2,
                                      listWidth, listHeight);
    buttonForvard_->setGeometry(offset + Scaled(kForvardLeft) + grow - grow / 2, buttonTop, Scaled(kButtonWidth),
                                Scaled(kButtonHeight));
}

bool TInfoForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buttonPanel_ && event->type() == QEvent::Resize) placeButtons();
    return QWidget::eventFilter(watched, event);
}
