#include "Aboutunit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "ReferencePictures.h"
#include "gui/Scaled.h"

namespace {
constexpr int kPictureSize = 150;
constexpr int kMargin = 18;
} // namespace

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("О программе"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
}

void TAboutForm::setVisible(bool visible) {
    // The labels and the emblem are made on the first showing, which keeps them out of the start-up.
    if (visible && !picture_) createContents();
    QDialog::setVisible(visible);
}

void TAboutForm::createContents() {
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setFixedSize(Scaled(kPictureSize), Scaled(kPictureSize));
    registerReferencePictures();
    const QPixmap emblem(QStringLiteral(":/reference/EMBLEM"));
    QPixmap shown = emblem.scaled(picture_->size() * devicePixelRatio(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    shown.setDevicePixelRatio(devicePixelRatio());
    picture_->setPixmap(shown);

    const auto label = [this](const QString& text, const char* name, int sizePercent = 100, bool bold = false) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        QFont f = l->font();
        if (sizePercent != 100) f.setPointSizeF(f.pointSizeF() * sizePercent / 100.0);
        f.setBold(bold);
        l->setFont(f);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    auto* name = label(QStringLiteral("Зоркан (Zorkan)"), "LabelName", 160, true);
    auto* purpose = label(QStringLiteral("Расклады Ци Мэнь Дунь Цзя (奇門遁甲)\nна выбранный момент"), "LabelPurpose");
    auto* version = label(QString::fromUtf8(kVersionLine), "LabelVersion", 100, true);
    auto* maker = label(QStringLiteral("© 2026 разработчики Зоркана (the Zorkan developers)"), "LabelMaker");
    auto* licence = label(QString::fromUtf8(kLicenceText), "LabelLicence");
    auto* credit = label(QString::fromUtf8(kPlacesCredit), "LabelPlacesCredit");
    QPalette muted = licence->palette();
    muted.setColor(QPalette::WindowText, QColor(0x55, 0x55, 0x55));
    maker->setPalette(muted);
    licence->setPalette(muted);
    credit->setPalette(muted);

    auto* button1 = new QPushButton(QStringLiteral("Закрыть"), this);
    button1->setObjectName(QStringLiteral("Button1"));
    button1->setDefault(true);
    connect(button1, &QPushButton::clicked, this, &TAboutForm::Button1Click);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(Scaled(6));
    texts->addWidget(name);
    texts->addWidget(purpose);
    texts->addSpacing(Scaled(6));
    texts->addWidget(version);
    texts->addSpacing(Scaled(6));
    texts->addWidget(maker);
    texts->addWidget(licence);
    texts->addWidget(credit);
    texts->addStretch(1);

    auto* top = new QHBoxLayout;
    top->setSpacing(Scaled(kMargin));
    top->addWidget(picture_, 0, Qt::AlignTop);
    top->addLayout(texts);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(button1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(Scaled(kMargin), Scaled(kMargin), Scaled(kMargin), Scaled(kMargin / 2 + 4));
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAboutForm::Button1Click() { accept(); }
