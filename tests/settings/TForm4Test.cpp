/*
 * Tests the settings window TForm4 against a TForm1 main window whose FExeDir points at a
 * temporary folder, so dopas.ini is read and written there. Each test builds the window, changes
 * the combo box or check box with keys, and closes it by some route. It then checks the ini bytes,
 * main->FSeriesLayout and the messages collected by dialogs. The chosen layout changes the example
 * in Memo1 at once, but it reaches FSeriesLayout only at close, after the file is written. A
 * failed write shows an error and then a Yes/No question, and the answer decides whether the
 * window closes.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/TForm1.h"
#include "settings/TForm4.h"
#include "support/ScriptedDialogs.h"
#include "support/TestApplication.h"

namespace {

// The series layout (combo index 0) lists every x and then every y; the alternating layout (index
// 1) lists x and y in pairs.
const QString kSeriesExample = "x[1]\nx[2]\nx[3]\n...\nx[n]\ny[1]\ny[2]\ny[3]\n...\ny[n]";
const QString kAlternatingExample = "x[1]\ny[1]\nx[2]\ny[2]\nx[3]\ny[3]\n...\nx[n]\ny[n]";

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        ASSERT_TRUE(dir.isValid());
        // Form1 is cleared in TearDown because main is destroyed after it, so the global would
        // otherwise point at a deleted window.
        main = std::make_unique<TForm1>();
        Form1 = main.get();
        // Every test starts from the series layout unless it sets another, which is why the first
        // test expects Dane=1.
        main->FSeriesLayout = true;
        UseExeDir(dir.path());
    }
    void TearDown() override { Form1 = nullptr; }

    // The trailing slash is needed because IniPath appends the file name directly.
    void UseExeDir(const QString& path) { main->FExeDir = (path + "/").toStdString(); }
    QString IniPath() const { return QString::fromStdString(main->FExeDir) + "dopas.ini"; }
    QByteArray IniBytes() const {
        QFile file(IniPath());
        // A missing file gives empty bytes, so comparisons fail instead of stopping the test.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteIni(const QByteArray& bytes) const {
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Makes the file unwritable even for root: the executable's directory
    // becomes a path below a regular file.
    void BreakExeDir() {
        // Opening for writing creates the file; the ini path then lies below it, so the write
        // fails whatever the permissions.
        QFile blocker(dir.filePath("blocker"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        UseExeDir(dir.filePath("blocker"));
    }

    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> main;
};

TEST_F(SettingsWindowTest, WithoutFileOpensOnSeriesLayoutAndFirstCloseWritesSectionThenBothKeys) {
    TForm4 form(main.get());
    EXPECT_EQ(form.ComboBox1->currentText(), "Seriami danych");
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_EQ(form.Memo1->toPlainText(), kSeriesExample);
    EXPECT_FALSE(QFile::exists(IniPath())) << "opening the window must not create the file";

    form.show();
    form.close();

    EXPECT_FALSE(form.isVisible());
    // Dane=1 comes from the series layout and Wersja=1 from the ticked check box; each line ends
    // in CR LF.
    EXPECT_EQ(IniBytes(), "[Ustawienia]\r\nDane=1\r\nWersja=1\r\n");
    EXPECT_TRUE(main->FSeriesLayout);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SettingsWindowTest, ChosenLayoutShowsAtOnceButTakesEffectOnlyAtClose) {
    TForm4 form(main.get());
    form.show();
    // Down moves the combo box from index 0 to 1, and Space clears the check box.
    QTest::keyClick(form.ComboBox1, Qt::Key_Down);
    QTest::keyClick(form.CheckBox1, Qt::Key_Space);

    EXPECT_EQ(form.ComboBox1->currentText(), "Przemiennie");
    EXPECT_EQ(form.Memo1->toPlainText(), kAlternatingExample);
    EXPECT_TRUE(main->FSeriesLayout);

    form.close();
    EXPECT_FALSE(main->FSeriesLayout);
    // The alternating layout writes Dane=0, and the cleared box writes Wersja=0.
    EXPECT_EQ(IniBytes(), "[Ustawienia]\r\nDane=0\r\nWersja=0\r\n");

    // The next opening shows the layout now in force.
    TForm4 again(main.get());
    EXPECT_EQ(again.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(again.Memo1->toPlainText(), kAlternatingExample);
    EXPECT_FALSE(again.CheckBox1->isChecked());
}

TEST_F(SettingsWindowTest, ShowsLayoutInForceNotTheFilesAndOverwritesTheFileAtClose) {
    // The file holds the alternating layout while the series layout is in force, with another
    // section before it.
    WriteIni("[Inne]\r\nA=7\r\n[Ustawienia]\r\nDane=0\r\nWersja=0\r\n");
    TForm4 form(main.get());
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
    EXPECT_FALSE(form.CheckBox1->isChecked()) << "the check box shows the file's Wersja";

    form.show();
    form.close();
    // Dane becomes 1 from the layout in force, Wersja keeps the 0 the box showed, and the other
    // section stays.
    EXPECT_EQ(IniBytes(), "[Inne]\r\nA=7\r\n[Ustawienia]\r\nDane=1\r\nWersja=0\r\n");
}

TEST_F(SettingsWindowTest, EveryWayOfClosingWritesTheSettings) {
    const std::vector<std::pair<const char*, std::function<void(TForm4&)>>> routes = {
        {"close button or system menu", [](TForm4& form) { form.close(); }},
        {"Alt+F4 from the window manager",
         [](TForm4& form) {
             QCloseEvent event;
             QApplication::sendEvent(&form, &event);
         }},
        {"Escape", [](TForm4& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
        {"Escape in the combo box", [](TForm4& form) { QTest::keyClick(form.ComboBox1, Qt::Key_Escape); }},
    };
    for (const auto& [name, closeIt] : routes) {
        SCOPED_TRACE(name);
        // Each route starts with no file and the alternating layout, so Dane=0 must come from the
        // layout in force and Wersja=1 from the box's default.
        QFile::remove(IniPath());
        main->FSeriesLayout = false;
        TForm4 form(main.get());
        form.show();
        closeIt(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(IniBytes(), "[Ustawienia]\r\nDane=0\r\nWersja=1\r\n");
    }
}

TEST_F(SettingsWindowTest, ModalRunEndsOnEscapeAfterWriting) {
    TForm4 form(main.get());
    // Escape is queued on the event loop so that it arrives while exec() is running; exec()
    // returns once the window closes.
    QTimer::singleShot(0, &form, [&form] { QTest::keyClick(&form, Qt::Key_Escape); });
    form.exec();
    EXPECT_EQ(IniBytes(), "[Ustawienia]\r\nDane=1\r\nWersja=1\r\n");
}

TEST_F(SettingsWindowTest, FailedWriteIsReportedAndUserChoosesToRetryOrLeave) {
    BreakExeDir();
    TForm4 form(main.get());
    form.show();
    QTest::keyClick(form.ComboBox1, Qt::Key_Down);

    // The answers are used in order: Ok for the error message, then No for the question that
    // follows it.
    dialogs.messageAnswers = {dopas::MsgResult::Ok, dopas::MsgResult::No};
    form.close();

    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Unable to write to")) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(IniPath()));
    EXPECT_EQ(dialogs.messages[0].icon, dopas::MsgIcon::Error);
    EXPECT_EQ(dialogs.messages[1].buttons, dopas::MsgButtons::YesNo);
    EXPECT_TRUE(form.isVisible()) << "\"no\" keeps the window open";
    EXPECT_TRUE(main->FSeriesLayout) << "Dane was not written, so the layout in force stays";

    // Another try once the directory is usable again.
    UseExeDir(dir.path());
    // The combo box still shows the alternating layout, so this close writes Dane=0 and only then
    // changes FSeriesLayout.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(main->FSeriesLayout);
    EXPECT_EQ(IniBytes(), "[Ustawienia]\r\nDane=0\r\nWersja=1\r\n");
}

TEST_F(SettingsWindowTest, AfterFailedWriteYesClosesWithoutChangingTheLayout) {
    BreakExeDir();
    TForm4 form(main.get());
    form.show();
    QTest::keyClick(form.ComboBox1, Qt::Key_Down);

    // Yes closes the window even though nothing was written, so the layout in force stays as it
    // was.
    dialogs.messageAnswers = {dopas::MsgResult::Ok, dopas::MsgResult::Yes};
    QTest::keyClick(&form, Qt::Key_Escape);

    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(main->FSeriesLayout);
}

TEST_F(SettingsWindowTest, FixedSizeWindowWhoseTabOrderStartsAtTheCheckBox) {
    TForm4 form(main.get());
    EXPECT_EQ(form.size(), QSize(346, 229));
    // Equal minimum and maximum sizes keep the window at 346 by 229.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());

    form.show();
    QApplication::setActiveWindow(&form);
    // Keyboard focus only moves within the active window, so the test waits for the window to
    // become active before tabbing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The last entry repeats the first, so Tab from Memo1 must wrap back to the check box.
    const std::vector<QWidget*> order = {form.CheckBox1, form.ComboBox1, form.Memo1, form.CheckBox1};
    EXPECT_EQ(QApplication::focusWidget(), order[0]);
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "after tab " << i;
    }
}

}  // namespace
