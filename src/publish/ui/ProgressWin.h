#pragma once

// The remote folder browser's progress sheet: what its FTP connection is
// doing, a detail line, a byte count over a bar, and Abort, which hands the
// decision back to the browser. It holds no logic beyond showing what it is
// told; hidden, it is reset and waits for the browser's next progress.
//
// A sheet here is a window-modal dialog shown without blocking (open()).

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QPushButton;
class SessionWin;

class ProgressWin final : public QDialog
{
    Q_OBJECT
public:
    explicit ProgressWin(QWidget *parent = nullptr);
    ~ProgressWin() override;

    QPushButton *AbortButton() const { return m_abort; }
    QLabel *TaskField() const { return m_task; }
    QLabel *ProgressField() const { return m_message; }
    QProgressBar *TransferBar() const { return m_bar; }
    QLabel *TransferDetails() const { return m_details; }
    SessionWin *Parent() const { return m_parent; }

    // Keeps the browser that hears Abort and shows the sheet over it.
    void Set(SessionWin *parent);
    void Update(const QString &task, const QString &message);
    void Transfer(double done, double total, double piece);
    // Hides the sheet and resets it to its designed state.
    void Hide();

    void AbortButton_Action();

protected:
    // Escape presses Abort; it never hides the sheet by itself.
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void CreateControls();
    void layoutControls();
    void showSheet();

    QPointer<SessionWin> m_parent;
    QLabel *m_task = nullptr;
    QLabel *m_message = nullptr;
    QProgressBar *m_bar = nullptr;
    QLabel *m_details = nullptr;
    QPushButton *m_abort = nullptr;
};
