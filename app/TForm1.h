#pragma once
// The main window: point count and degree, the grid of points, the result
// box and the buttons that run the computation and open the other windows.
// Its state is shared with the other windows through the global Form1.

#include <QIcon>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/gui/Dialogs.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QFrame;

namespace dopas {
class TScrollBar;
class TStringGrid;
}

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    // Runs FormCreate. False when start-up is to end (the version check said
    // so): the caller then ends the program without showing the window.
    bool Create();

    // Controls, in the order of the window's design.
    dopas::TScrollBar* ScrollBar1 = nullptr;  // point count
    dopas::TScrollBar* ScrollBar2 = nullptr;  // degree
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;  // shows the point count
    QLabel* Label4 = nullptr;  // shows the degree
    dopas::TStringGrid* StringGrid1 = nullptr;
    QLabel* Label5 = nullptr;
    QGroupBox* GroupBox1 = nullptr;  // never shown
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label10 = nullptr;  // FLastIndex
    QLabel* Label11 = nullptr;  // FDegree
    QLabel* Label13 = nullptr;
    QLabel* Label14 = nullptr;
    QMenu* PopupMenu1 = nullptr;  // result box: Do schowka, Zapisz wynik do pliku
    QAction* Doschowka1 = nullptr;
    QAction* Zapiszwynikdopliku1 = nullptr;
    dopas::TFileDialog SaveDialog1;  // shared by the data save and the result export
    QMenu* PopupMenu2 = nullptr;     // grid: Wczytaj dane, Zapisz dane, Wyczyść pola
    dopas::TFileDialog OpenDialog1;
    QAction* Wczytajdane1 = nullptr;
    QAction* Zapiszdane1 = nullptr;
    std::vector<QIcon> ImageList1;  // 0 load, 1 save, 2 clear, 3 clipboard, 4 "Oblicz"
    QAction* Wyczypola1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "Oblicz"
    QPushButton* BitBtn2 = nullptr;  // "Wykres"
    QPushButton* BitBtn3 = nullptr;  // about window
    QPushButton* BitBtn4 = nullptr;  // settings window
    QFrame* Panel1 = nullptr;
    QFrame* Panel2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;  // result text

    // Shared window state.
    int FDegree = 0;
    int FLastIndex = 0;
    int FScrollGridHeight = 0;
    double FMinX = 0;
    double FMaxX = 0;
    double FStep = 0;
    bool FSeriesLayout = false;  // true: series layout, false: alternating
    std::string FExeDir;         // the executable's directory, ending in '/'

    // Brings the scroll bars, labels and grid in line with FLastIndex.
    void ApplyPointCount();
    // The user's decimal separator (the system locale's).
    char DecimalSeparator() const;

    // Event handlers.
    void FormCreate();
    void ScrollBar1Change();
    void Button1Click();
    void ScrollBar2Change();
    void StringGrid1Exit();
    void Zapiszwynikdopliku1Click();
    void Doschowka1Click();
    void Wczytajdane1Click();
    void Zapiszdane1Click();
    void Wyczypola1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();

private:
    bool CheckForUpdate(int flag);

    void BuildControls();
    void BuildMenus();
    void ConnectHandlers();
    void SetLabel(QLabel* label, int value);

    bool endStartUp_ = false;
};

extern TForm1* Form1;
