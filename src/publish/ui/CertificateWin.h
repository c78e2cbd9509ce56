#pragma once

// The question put to the user when a server's TLS certificate fails
// verification: the server, why the check failed, whom the certificate names
// and who issued it, its validity and SHA-256 fingerprint, and whether to
// trust exactly this certificate for this server. A window-modal sheet shown
// without blocking; Cancel is the default, as the safe answer.

#include <QDialog>

#include "net/ftp/ServerCertificate.h"

class QLabel;
class QPushButton;

class CertificateWin final : public QDialog
{
    Q_OBJECT
public:
    CertificateWin(QWidget *parent, const ServerCertificate &certificate);
    ~CertificateWin() override;

    const ServerCertificate &certificate() const { return m_certificate; }
    QLabel *TitleField() const { return m_title; }
    QLabel *DetailsField() const { return m_details; }
    QPushButton *TrustButton() const { return m_trust; }
    QPushButton *CancelButton() const { return m_cancel; }

Q_SIGNALS:
    // Once, when the user has answered; the sheet then closes.
    void Answered(bool trust);

private:
    void CreateControls();
    void answer(bool trust);

    ServerCertificate m_certificate;
    QLabel *m_title = nullptr;
    QLabel *m_details = nullptr;
    QPushButton *m_trust = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_answered = false;
};
