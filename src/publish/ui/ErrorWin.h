#pragma once

// The remote folder browser's error sheet: the caution icon, a bold title,
// the message and OK. Every error gets a sheet of its own, shown without
// blocking; a second one stacks over the first.
//
// Departure: the sheet grows to its message (and widens for a long word such
// as a path, up to a limit; a longer one is broken into lines), where the
// designed 210 x 28 message area would hide most of a server's reply.

#include <QDialog>

class QLabel;
class QPushButton;

class ErrorWin final : public QDialog
{
    Q_OBJECT
public:
    explicit ErrorWin(QWidget *parent = nullptr);
    ~ErrorWin() override;

    QLabel *IconCanvas() const { return m_icon; }
    QPushButton *OKButton() const { return m_ok; }
    QLabel *TitleField() const { return m_title; }
    QLabel *MessageField() const { return m_message; }

    // Fills the sheet and shows it over the parent; returns at once.
    void Set(QWidget *parent, const QString &title, const QString &message);
    void OKButton_Action();

private:
    void CreateControls();
    void fitText(const QString &message);

    QLabel *m_icon = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_ok = nullptr;
};
