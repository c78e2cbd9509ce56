#pragma once

// The question after a crash report: keep the program open or end it at once.
// The window only records the answer in iChoice (1 Force Quit, 0 Keep Open)
// and closes; the caller acts on it.

#include <QDialog>

class QLabel;
class QPushButton;

class wndCrashQuit final : public QDialog
{
    Q_OBJECT
public:
    explicit wndCrashQuit(QWidget *parent = nullptr);
    ~wndCrashQuit() override;

    qint64 iChoice = 0;

    QLabel *cvsAppIcon() const { return m_cvsAppIcon; }
    QLabel *lblBigBoldInfo() const { return m_lblBigBoldInfo; }
    QLabel *lblSmallInfo() const { return m_lblSmallInfo; }
    QPushButton *btnForceQuit() const { return m_btnForceQuit; }
    QPushButton *btnKeepOpen() const { return m_btnKeepOpen; }

    void btnForceQuit_Action();
    void btnKeepOpen_Action();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Layout();
    void CreateControls();

    QLabel *m_cvsAppIcon = nullptr;
    QLabel *m_lblBigBoldInfo = nullptr;
    QLabel *m_lblSmallInfo = nullptr;
    QPushButton *m_btnForceQuit = nullptr;
    QPushButton *m_btnKeepOpen = nullptr;
};
