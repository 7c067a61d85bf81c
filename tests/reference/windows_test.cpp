// The reference viewer, the splash and the About window, driven as a user drives them, alone and
// inside the started program. Runs offscreen with its own configuration and runtime folders.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>

#include <sys/stat.h>

#include "Aboutunit.h"
#include "ChartView.h"
#include "InfoCaptions.h"
#include "InfoUnit.h"
#include "MainUnit.h"
#include "gui/Scaled.h"
#include "SettingsStore.h"
#include "StartUnit.h"
#include "Startup.h"
#include "app/InterpritationUnit.h"
#include "support/program_fixture.h"

namespace {

const QDateTime kNow(QDate(2021, 5, 14), QTime(12, 0, 0));

// Draws a test animation of the given size with the program's own generator.
bool drawAnimation(const QString& path, int width, int height) {
    return QProcess::execute(QStringLiteral(ZORKAN_GEN_DRAGON),
                             {path, QString::number(width), QString::number(height), QStringLiteral("12")}) == 0;
}

// Runs the body with the working folder set to `folder`, then goes back.
template <typename F>
void inFolder(const QString& folder, F body) {
    const QString before = QDir::currentPath();
    QDir::setCurrent(folder);
    body();
    QDir::setCurrent(before);
}

// A splash with hooks that count the builds.
struct SplashProbe {
    bool pending = true;
    int builds = 0;
    TStartForm::MainHooks hooks() {
        return {[this] { return pending; }, [this](bool p) { pending = p; }, [this] { ++builds; }};
    }
};

} // namespace

using zorkan::test_support::ProgramFixture;

class ReferenceWindowsTest : public QObject {
    Q_OBJECT

private:
    ProgramFixture fixture_;
    std::unique_ptr<TInfoForm> info_;
    std::unique_ptr<ZorkanProgram> program_;


    void startProgram(bool splash) {
        fixture_.newConfiguration(splash ? QByteArray() : QByteArray(ProgramFixture::kWithoutSplash));
        program_ = fixture_.startProgram(kNow);
        program_->mainForm()->show();
    }

    QString chartText() const { return program_->mainForm()->mainRichMemo()->toPlainText(); }

    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    // The item shown and its picture agree, and the picture is the decoded 960 x 720 resource.
    void expectItem(int item) {
        QCOMPARE(info_->itemIndex(), item);
        QCOMPARE(info_->pictureName(), TInfoForm::pictureResource(item));
        QCOMPARE(info_->imageInfo()->picture().size(), QSize(960, 720));
        QCOMPARE(info_->selectImageComboBox()->currentText(), QString::fromUtf8(zorkan::kInfoCaptions[item]));
    }

private slots:
    void initTestCase() {
        fixture_.initTestCase();
    }

    void init() {
        info_ = std::make_unique<TInfoForm>();
        info_->show();
    }

    void cleanup() {
        info_.reset();
        program_.reset();
    }

    // ---- the reference viewer

    void viewerLayout() {
        QCOMPARE(info_->windowTitle(), QStringLiteral("Справочные данные"));
        QVERIFY(!(info_->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(info_->size(), QSize(Scaled(960), Scaled(776)));
        QCOMPARE(info_->buttonBack()->text(), QStringLiteral("< Назад"));
        QCOMPARE(info_->buttonForvard()->text(), QStringLiteral("Вперед >"));
        // The design's places, the list widened about its centre to hold its longest caption and the
        // buttons moved aside with it.
        const QRect list = info_->selectImageComboBox()->geometry();
        QVERIFY(list.width() >= Scaled(312));
        QVERIFY(qAbs(list.left() + list.width() / 2 - (Scaled(336) + Scaled(312) / 2)) <= 1);
        QCOMPARE(info_->buttonBack()->size(), QSize(Scaled(94), Scaled(31)));
        QCOMPARE(list.left() - info_->buttonBack()->x(), Scaled(336) - Scaled(224));
        QCOMPARE(info_->buttonForvard()->x() - (list.left() + list.width()), Scaled(672) - Scaled(336) - Scaled(312));
        QCOMPARE(info_->findChild<QWidget*>(QStringLiteral("ButtonPanel"))->height(), Scaled(56));
        QCOMPARE(info_->selectImageComboBox()->count(), 31);
        for (int i = 0; i < 31; ++i)
            QCOMPARE(info_->selectImageComboBox()->itemText(i), QString::fromUtf8(zorkan::kInfoCaptions[i]));
        // Fresh: no item, an empty list text, the title picture.
        QCOMPARE(info_->itemIndex(), -1);
        QVERIFY(info_->selectImageComboBox()->currentText().isEmpty());
        QCOMPARE(info_->pictureName(), TInfoForm::titleResource());
        QVERIFY(!info_->imageInfo()->picture().isNull());
    }

    void forwardFromFreshToTheLastAndStays() {
        for (int item = 0; item <= 30; ++item) {
            click(info_->buttonForvard());
            expectItem(item);
        }
        click(info_->buttonForvard());
        expectItem(30);
    }

    void backStopsAtTheFirst() {
        click(info_->buttonBack()); // no item: nothing
        QCOMPARE(info_->itemIndex(), -1);
        QCOMPARE(info_->pictureName(), TInfoForm::titleResource());
        click(info_->buttonForvard());
        click(info_->buttonForvard());
        click(info_->buttonBack());
        expectItem(0);
        click(info_->buttonBack());
        expectItem(0);
    }

    void clickOnThePictureAdvancesAndWraps() {
        info_->selectImageComboBox()->setCurrentIndex(29);
        info_->SelectImageComboBoxChange();
        click(info_->imageInfo());
        expectItem(30);
        click(info_->imageInfo());
        expectItem(0);
        // Choosing from the list shows the chosen item.
        info_->selectImageComboBox()->setCurrentIndex(17);
        emit info_->selectImageComboBox()->activated(17);
        expectItem(17);
    }

    void clickOnAFreshPictureWaitsOneSecond() {
        QElapsedTimer clock;
        clock.start();
        click(info_->imageInfo());
        QVERIFY(info_->waiting());
        QCOMPARE(info_->itemIndex(), -1);
        // The window does not react meanwhile, and the event loop runs on.
        click(info_->buttonForvard());
        click(info_->imageInfo());
        QTest::qWait(700);
        QCOMPARE(info_->itemIndex(), -1);
        QTRY_COMPARE_WITH_TIMEOUT(info_->itemIndex(), 0, 2000);
        QVERIFY(clock.elapsed() >= TInfoForm::kFirstClickWaitMs);
        QVERIFY(!info_->waiting());
        expectItem(0);
        click(info_->buttonForvard());
        expectItem(1);
    }

    // The list is chosen from, never typed in, and every caption shows whole in it.
    void listHoldsEveryCaptionWhole() {
        QComboBox* list = info_->selectImageComboBox();
        QVERIFY(!list->isEditable());
        QVERIFY(!list->lineEdit());
        QStyleOptionComboBox option;
        option.initFrom(list);
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i)
            QVERIFY2(list->fontMetrics().horizontalAdvance(list->itemText(i)) <= field.width(), qPrintable(list->itemText(i)));
        // The buttons beside it are not covered.
        QVERIFY(info_->buttonBack()->geometry().right() < list->geometry().left());
        QVERIFY(list->geometry().right() < info_->buttonForvard()->geometry().left());
    }

    void closingKeepsThePicture() {
        for (int i = 0; i < 5; ++i) click(info_->buttonForvard());
        QVERIFY(info_->close());
        QVERIFY(info_->isHidden());
        info_->show();
        expectItem(4);
    }

    // ---- the splash on its own

    void animationSizeTimesTwo() {
        QTemporaryDir folder;
        QVERIFY(drawAnimation(folder.filePath(QStringLiteral("dragon.gif")), 200, 150));
        SplashProbe probe;
        probe.pending = false;
        inFolder(folder.path(), [&] {
            TStartForm splash(probe.hooks());
            QCOMPARE(splash.animationCount(), 1);
            QVERIFY(splash.hint().isEmpty());
            QCOMPARE(splash.size(), QSize(Scaled(400), Scaled(300)));
            QVERIFY(probe.pending); // creation sets the first-build flag
            QVERIFY(!splash.idleTimer1()->isActive());
            splash.show();
            QVERIFY(splash.idleTimer1()->isActive());
            QCOMPARE(splash.idleTimer1()->interval(), 600);
            // Every redraw shows the frame then due (600 ms a frame).
            QTRY_VERIFY_WITH_TIMEOUT(splash.currentFrame() > 0, 3000);
            QTest::mouseClick(&splash, Qt::LeftButton);
            QVERIFY(splash.isHidden());
            QVERIFY(!splash.idleTimer1()->isActive());
            QCOMPARE(probe.builds, 1);
        });
    }

    void missingOrUnreadableAnimation_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all; "fifo": a fifo
        QTest::addColumn<QString>("hint");       // part of what the window says instead
        QTest::newRow("missing") << QByteArray() << QString(strerror(ENOENT));
        QTest::newRow("not a GIF") << QByteArray("GIF89a but nothing more") << QString("повреждён");
        QTest::newRow("fifo") << QByteArray("fifo") << QString("не обычный файл"); // never blocks
    }
    void missingOrUnreadableAnimation() {
        QFETCH(QByteArray, content);
        QFETCH(QString, hint);
        QTemporaryDir folder;
        const QString gif = folder.filePath(QStringLiteral("dragon.gif"));
        if (content == "fifo") {
            QCOMPARE(mkfifo(QFile::encodeName(gif).constData(), 0644), 0);
        } else if (!content.isEmpty()) {
            QFile file(gif);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        SplashProbe probe;
        inFolder(folder.path(), [&] {
            TStartForm splash(probe.hooks());
            QCOMPARE(splash.animationCount(), 0);
            QVERIFY2(splash.hint().contains("dragon.gif") && splash.hint().contains(hint), qPrintable(splash.hint()));
            QCOMPARE(splash.size(), QSize(TStartForm::kDesignWidth, TStartForm::kDesignHeight));
            splash.show();
            QTest::mouseClick(&splash, Qt::LeftButton);
            QVERIFY(splash.isHidden());
            QCOMPARE(probe.builds, 1);
            QVERIFY(!probe.pending);
        });
    }

    // ---- inside the program

    void startWithTheSplashAndShowItAgain() {
        startProgram(true);
        TMainForm* main = program_->mainForm();
        TStartForm* splash = program_->startForm();
        QVERIFY(splash->isVisible());
        QVERIFY(splash->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(splash->animationCount(), 1); // the staged dragon.gif
        const QString empty = chartText();
        QVERIFY(main->firstBuildPending());
        QTest::mouseClick(splash, Qt::LeftButton);
        QVERIFY(!main->firstBuildPending());
        QVERIFY(chartText() != empty);

        // From the menu: a dialog frame named after the program; closing it builds nothing.
        main->mainRichMemo()->setPlainText(QStringLiteral("unchanged"));
        main->findChild<QAction*>(QStringLiteral("MenuItemStart"))->trigger();
        QVERIFY(splash->isVisible());
        QVERIFY(!(splash->windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(splash->windowFlags() & Qt::WindowTitleHint);
        QVERIFY(splash->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(splash->windowTitle(), QStringLiteral("Zorkan"));
        QVERIFY(splash->close());
        QCOMPARE(chartText(), QStringLiteral("unchanged"));
    }

    void splashOffThenFromTheMenuBuildsNothing() {
        startProgram(false);
        TMainForm* main = program_->mainForm();
        QVERIFY(!program_->startForm()->isVisible());
        QVERIFY(!main->firstBuildPending());
        const QString empty = chartText();
        main->MenuItemStartClick();
        QVERIFY(program_->startForm()->isVisible());
        QTest::mouseClick(program_->startForm(), Qt::LeftButton);
        QVERIFY(!program_->startForm()->isVisible());
        QCOMPARE(chartText(), empty);
    }

    // With the splash off, start-up makes only the main and settings windows: the splash and its
    // animation, the picture viewer, About and the interpretation window come when first asked for.
    void otherWindowsAreMadeWhenFirstAskedFor() {
        startProgram(false);
        TMainForm* main = program_->mainForm();
        QVERIFY(main->findChildren<TStartForm*>().isEmpty());
        QVERIFY(main->findChildren<TInfoForm*>().isEmpty());
        QVERIFY(main->findChildren<TAboutForm*>().isEmpty());
        QVERIFY(main->findChildren<TInterpritationForm*>().isEmpty());
        main->MenuItemStartClick();
        main->MenuItemChaiBuTableClick();
        QCOMPARE(main->findChildren<TStartForm*>().size(), 1);
        QCOMPARE(main->findChildren<TInfoForm*>().size(), 1);
        QVERIFY(program_->startForm()->isVisible() && program_->infoForm()->isVisible());
        main->MenuItemStartClick(); // the same window again
        QCOMPARE(main->findChildren<TStartForm*>().size(), 1);
        QVERIFY(!main->firstBuildPending()); // made late, the splash leaves the first build decided
    }

    void menuOpensTheViewerAndTheAboutWindow() {
        startProgram(false);
        TMainForm* main = program_->mainForm();
        // "Дополнительно": the viewer first, the splash before the settings; then "О программе".
        const QList<QAction*> menus = main->menuBar()->actions();
        QMenu* extra = nullptr;
        for (QAction* a : menus)
            if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Дополнительно")) extra = a->menu();
        QVERIFY(extra);
        QStringList items;
        for (QAction* a : extra->actions()) items << a->text().remove(QLatin1Char('&')); // less the mnemonics
        QCOMPARE(items.first(), QStringLiteral("Припасть к источнику мудрости"));
        QVERIFY(items.indexOf(QStringLiteral("Получить дополнительную Чао Ци 朝气")) < items.indexOf(QStringLiteral("Настройки")));
        QCOMPARE(menus.last()->text().remove(QLatin1Char('&')), QStringLiteral("О программе"));
        QVERIFY(!menus.last()->menu());
        QAction* wisdom = main->findChild<QAction*>(QStringLiteral("MenuItemChaiBuTable"));
        QCOMPARE(wisdom->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+W")));
        QCOMPARE(main->findChild<QAction*>(QStringLiteral("MenuItemStart"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Shift+Q")));

        wisdom->trigger();
        QVERIFY(program_->infoForm()->isVisible());
        QCOMPARE(program_->infoForm()->pictureName(), TInfoForm::titleResource());

        // The About window: modal, white, centred on the main window, closed by "Закрыть".
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            TAboutForm* about = program_->aboutForm();
            QVERIFY(about->isVisible() && about->isModal());
            QCOMPARE(about->windowTitle(), QStringLiteral("О программе"));
            QCOMPARE(about->palette().color(QPalette::Window), QColor(Qt::white));
            QVERIFY(!about->picture()->pixmap().isNull());
            QVERIFY(about->findChild<QLabel*>(QStringLiteral("LabelVersion"))->text() == QStringLiteral("Версия 1.0.8.6"));
            QVERIFY(about->findChild<QLabel*>(QStringLiteral("LabelLicence"))->text().contains(QStringLiteral("GPL-3.0-or-later")));
            QVERIFY(about->findChild<QLabel*>(QStringLiteral("LabelPlacesCredit"))->text().contains(QStringLiteral("GeoNames")));
            QVERIFY((about->frameGeometry().center() - main->frameGeometry().center()).manhattanLength() <= 4);
            QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
            seen = true;
        });
        main->MenuItemAboutClick();
        QVERIFY(seen);
        QVERIFY(!program_->aboutForm()->isVisible());
    }
};

QTEST_MAIN(ReferenceWindowsTest)
#include "windows_test.moc"
