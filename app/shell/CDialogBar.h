#pragma once
// The bar across the top of the main window: the current cell's reference
// and text, the switches of the bars and the Clipper, and the tool combo.

#include <QWidget>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace tavo::app {

class CDialogBar : public QWidget {
    Q_OBJECT
public:
    explicit CDialogBar(QWidget* parent = nullptr);

    QLineEdit* CellReference() { return reference_; } // 1053
    QLineEdit* CellText() { return text_; }           // 1054
    // The check box of a command (59392, 501, 120, 502, 121).
    QCheckBox* Switch(int id);
    QComboBox* Tools() { return tools_; } // 101

    // Shows a cell without reporting it as an edit.
    void ShowCell(const QString& reference, const QString& text);
    void SetSwitch(int id, bool checked, bool enabled);

signals:
    // The user edited the text box.
    void textEdited(const QString& text);
    // Enter in the text box.
    void textEntered();
    // The user clicked a check box.
    void switchClicked(int id);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* reference_;
    QLineEdit* text_;
    QComboBox* tools_;
    std::vector<std::pair<int, QCheckBox*>> switches_;
};

} // namespace tavo::app
