/*
 * Tests of the settings window against a real dopas.ini in a temporary folder that stands as the
 * executable's directory, with ScriptedDialogs recording message boxes and giving scripted
 * answers. Each test builds a SettingsDialog on the fixture's Settings, works it with keys or
 * close requests, and checks the controls, the file's exact bytes and the layout in force. The
 * dialog reads the settings when it is built and writes them only when it closes. The layout in
 * force changes only after Dane has been written, and a failed write leads to an error and then a
 * yes/no question.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "config/Settings.h"
#include "dialogs/SettingsDialog.h"
#include "support/FindChild.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDir.h"
#include "support/TestApplication.h"

namespace {

// Expected example text for the series layout: all x values, then all y values.
const QString kSeriesExample = "x[1]\nx[2]\nx[3]\n...\nx[n]\ny[1]\ny[2]\ny[3]\n...\ny[n]";
// Expected example text for the alternating layout: x and y in pairs.
const QString kAlternatingExample = "x[1]\ny[1]\nx[2]\ny[2]\nx[3]\ny[3]\n...\nx[n]\ny[n]";

// Fixture owning the temporary folder, the dialog recorder and the Settings the dialogs edit.
class SettingsWindowTest : public ::testing::Test {
protected:
    // Points the settings at the temporary folder, so dopas.ini is read and written there.
    void SetUp() override {
        TestApplication();
        UseExeDir(QString::fromStdString(dir.Path()));
    }

    // The settings of a program whose executable lies in `path`; the layout
    // in force stays as it was.
    void UseExeDir(const QString& path) {
        // A Settings built for the new folder would take its layout from that folder's file;
        // saving and restoring the layout keeps it unchanged across the switch, for example series
        // in the failed-write tests.
        const bool layout = settings.SeriesLayout();
        // The folder is passed with a trailing slash appended.
        settings = dopas::config::Settings((path + "/").toStdString());
        settings.SetSeriesLayout(layout);
    }
    QString IniPath() const { return QString::fromStdString(settings.FilePath()); }
    QByteArray IniBytes() const {
        QFile file(IniPath());
        // A missing file reads as empty bytes, so a test can compare contents whether or not
        // anything was written.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteIni(const QByteArray& bytes) const {
        QFile file(IniPath());
        // An ASSERT failure here ends only this helper, not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Makes the file unwritable even for root: the executable's directory
    // becomes a path below a regular file.
    void BreakExeDir() {
        // An empty regular file; a folder path below it cannot exist (not a directory), so no
        // write can succeed, whoever runs the test.
        const std::string blocker = dir.Write("blocker", "");
        UseExeDir(QString::fromStdString(blocker));
    }

    TempDir dir;
    ScriptedDialogs dialogs;
    // Built from an empty path; SetUp rebinds it to the temporary folder before any test body
    // runs.
    dopas::config::Settings settings{std::string()};
};

// Fresh folder: no file, so both keys default to on; the first close writes the section and then
// Dane and Wersja in that order.
TEST_F(SettingsWindowTest, WithoutFileOpensOnSeriesLayoutAndFirstCloseWritesSectionThenBothKeys) {
    dopas::SettingsDialog form(settings);
    EXPECT_EQ(Child<QComboBox>(&form, "layoutBox")->currentText(), "Seriami danych");
    EXPECT_TRUE(Child<QCheckBox>(&form, "versionCheckBox")->isChecked());
    EXPECT_EQ(Child<QPlainTextEdit>(&form, "exampleBox")->toPlainText(), kSeriesExample);
    EXPECT_FALSE(QFile::exists(IniPath())) << "opening the window must not create the file";

    form.show();
    form.close();

    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(IniBytes(), "[Ustawienia]\r\nDane=1\r\nWersja=1\r\n");
    EXPECT_TRUE(settings.SeriesLayout());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SettingsWindowTest, ChosenLayoutShowsAtOnceButTakesEffectOnlyAtClose) {
    dopas::SettingsDialog form(settings);
    form.show();
    // Down moves the combo box from index 0 (Seriami danych) to 1 (Przemiennie); Space toggles the
    // check box off.
    QTest::keyClick(Child<QComboBox>(&form, "layoutBox"), Qt::Key_Down);
    QTest::keyClick(Child<QCheckBox>(&form, "versionCheckBox"), Qt::Key_Space);

    EXPECT_EQ(Child<QComboBox>(&form, "layoutBox")->currentText(), "Przemiennie");
    EXPECT_EQ(Child<QPlainTextEdit>(&form, "exampleBox")->toPlainText(), kAlternatingExample);
    // The choice already shows in the example, yet the layout in force stays series until the
    // window closes.
    EXPECT_TRUE(settings.SeriesLayout());

    form.close();
    EXPECT_FALSE(settings.SeriesLayout());
    EXPECT_EQ(IniBytes(), "[Ustawienia]\r\nDane=0\r\nWersja=0\r\n");

    // The next opening shows the layout now in force.
    dopas::SettingsDialog again(settings);
    EXPECT_EQ(Child<QComboBox>(&again, "layoutBox")->currentIndex(), 1);
    EXPECT_EQ(Child<QPlainTextEdit>(&again, "exampleBox")->toPlainText(), kAlternatingExample);
    EXPECT_FALSE(Child<QCheckBox>(&again, "versionCheckBox")->isChecked());
}

TEST_F(SettingsWindowTest, ShowsLayoutInForceNotTheFilesAndOverwritesTheFileAtClose) {
    // The file says Dane=0, but the combo box follows the layout in force (series), while the
    // check box follows the file's Wersja=0; closing writes Dane=1, keeps [Inne] and keeps
    // Wersja=0.
    WriteIni("[Inne]\r\nA=7\r\n[Ustawienia]\r\nDane=0\r\nWersja=0\r\n");
    dopas::SettingsDialog form(settings);
    EXPECT_EQ(Child<QComboBox>(&form, "layoutBox")->currentIndex(), 0);
    EXPECT_FALSE(Child<QCheckBox>(&form, "versionCheckBox")->isChecked()) << "the check box shows the file's Wersja";

    form.show();
    form.close();
    EXPECT_EQ(IniBytes(), "[Inne]\r\nA=7\r\n[Ustawienia]\r\nDane=1\r\nWersja=0\r\n");
}

TEST_F(SettingsWindowTest, EveryWayOfClosingWritesTheSettings) {
    const std::vector<std::pair<const char*, std::function<void(dopas::SettingsDialog&)>>> routes = {
        {"close button or system menu", [](dopas::SettingsDialog& form) { form.close(); }},
        {"Alt+F4 from the window manager",
         [](dopas::SettingsDialog& form) {
             QCloseEvent event;
             QApplication::sendEvent(&form, &event);
         }},
        {"Escape", [](dopas::SettingsDialog& form) { QTest::keyClick(&form, Qt::Key_Escape); }},
        {"Escape in the combo box", [](dopas::SettingsDialog& form) { QTest::keyClick(Child<QComboBox>(&form, "layoutBox"), Qt::Key_Escape); }},
    };
    for (const auto& [name, closeIt] : routes) {
        SCOPED_TRACE(name);
        QFile::remove(IniPath());
        // The file is removed and the layout set to alternating before each route, so Dane=0 in
        // the new file proves that this route wrote it.
        settings.SetSeriesLayout(false);
        dopas::SettingsDialog form(settings);
        form.show();
        closeIt(form);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(IniBytes(), "[Ustawienia]\r\nDane=0\r\nWersja=1\r\n");
    }
}

TEST_F(SettingsWindowTest, ModalRunEndsOnEscapeAfterWriting) {
    dopas::SettingsDialog form(settings);
    // The zero-delay timer fires only once exec's event loop is running, sending Escape to the
    // modal dialog so exec returns after the write.
    QTimer::singleShot(0, &form, [&form] { QTest::keyClick(&form, Qt::Key_Escape); });
    form.exec();
    EXPECT_EQ(IniBytes(), "[Ustawienia]\r\nDane=1\r\nWersja=1\r\n");
}

TEST_F(SettingsWindowTest, FailedWriteIsReportedAndUserChoosesToRetryOrLeave) {
    BreakExeDir();
    dopas::SettingsDialog form(settings);
    form.show();
    QTest::keyClick(Child<QComboBox>(&form, "layoutBox"), Qt::Key_Down);

    // Answers are used in order: Ok for the error message, then No to the question, which keeps
    // the window open.
    dialogs.messageAnswers = {dopas::MsgResult::Ok, dopas::MsgResult::No};
    form.close();

    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Unable to write to")) << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(IniPath()));
    EXPECT_EQ(dialogs.messages[0].icon, dopas::MsgIcon::Error);
    EXPECT_EQ(dialogs.messages[1].buttons, dopas::MsgButtons::YesNo);
    EXPECT_TRUE(form.isVisible()) << "\"no\" keeps the window open";
    EXPECT_TRUE(settings.SeriesLayout()) << "Dane was not written, so the layout in force stays";

    // Another try once the directory is usable again.
    UseExeDir(QString::fromStdString(dir.Path()));
    // With the folder usable again, another close writes both keys and takes the alternating
    // layout into force.
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(settings.SeriesLayout());
    EXPECT_EQ(IniBytes(), "[Ustawienia]\r\nDane=0\r\nWersja=1\r\n");
}

TEST_F(SettingsWindowTest, AfterFailedWriteYesClosesWithoutChangingTheLayout) {
    BreakExeDir();
    dopas::SettingsDialog form(settings);
    form.show();
    QTest::keyClick(Child<QComboBox>(&form, "layoutBox"), Qt::Key_Down);

    // Yes to the question closes the window although nothing was written, so the layout stays
    // series.
    dialogs.messageAnswers = {dopas::MsgResult::Ok, dopas::MsgResult::Yes};
    QTest::keyClick(&form, Qt::Key_Escape);

    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(settings.SeriesLayout());
}

TEST_F(SettingsWindowTest, FixedSizeWindowWhoseTabOrderStartsAtTheCheckBox) {
    dopas::SettingsDialog form(settings);
    // Fixed size of 346×229; equal minimum and maximum sizes stop resizing.
    EXPECT_EQ(form.size(), QSize(346, 229));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());

    form.show();
    // The window must be active before it has a focus widget to inspect.
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The list ends with the check box again, so the last Tab shows focus wrapping round to the
    // first control.
    const std::vector<QWidget*> order = {Child<QCheckBox>(&form, "versionCheckBox"), Child<QComboBox>(&form, "layoutBox"), Child<QPlainTextEdit>(&form, "exampleBox"), Child<QCheckBox>(&form, "versionCheckBox")};
    EXPECT_EQ(QApplication::focusWidget(), order[0]);
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "after tab " << i;
    }
}

}  // namespace
