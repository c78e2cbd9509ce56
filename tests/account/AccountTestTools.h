#pragma once

// What the account tests share: the account services on the loopback HTTPS
// fixture (a certificate made for the run, trusted through the CA setting),
// answers of the billing system and of the hosting API, a receiver of the
// sign-in's messages, and the desktop services replaced by recorders.

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

#include "HttpFixture.h"
#include "QtPrinters.h"
#include "account/mCallBack.h"

namespace AccountTest
{
// One product entry of a billing products answer; empty fields are left out.
struct Product {
    QByteArray domain;
    QByteArray status;
    QByteArray username;
    QByteArray password;
    QByteArray serverip;
    QByteArray extra; // further raw elements
};

QByteArray productsAnswer(const QList<Product> &products);
// An XML answer with that status.
HttpFixture::Reply xmlReply(const QByteArray &body, int status = 200);
QByteArray billingError(const QByteArray &message);
// A hosting API answer: its data entries (raw inner XML each) and the event's result.
QByteArray cpanelAnswer(const QList<QByteArray> &entries, const QByteArray &result = "1");
QByteArray addOnEntry(const QByteArray &domain, const QByteArray &basedir);
QByteArray mailEntry(const QByteArray &email, const QByteArray &login);

// The decoded fields of a recorded form post.
QMap<QString, QString> formOf(const HttpFixture::Received &request);

// The loopback services: TLS with a CA made for the run; the endpoint
// settings point at it. Answers by the request's path and "function" field.
class Services final
{
public:
    Services();
    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    HttpFixture::Server &server() { return m_server; }
    QString caFile() const { return m_certificates.caFile; }

    // Replies: the billing system's products action, and the hosting API by function.
    HttpFixture::Reply billing = HttpFixture::Reply::text(productsAnswer({}), "text/xml");
    QMap<QString, HttpFixture::Reply> api;

    QList<HttpFixture::Received> requestsFor(const QByteArray &path) const;
    // The hosting API requests with that function, in order.
    QList<QMap<QString, QString>> apiCalls(const QString &function) const;
    // Points the endpoint settings at the fixture (again after a settings reset).
    void pointSettingsHere() const;
    // The server answers in the order it was asked: once a request made now
    // has its answer, every earlier one has had its answer too.
    bool waitForEarlierAnswers();

private:
    QTemporaryDir m_dir;
    HttpFixture::Certificates m_certificates;
    HttpFixture::Server m_server;
    bool m_ok = false;
    QString m_error;
};

// Records the sign-in's messages; a QObject, as a caller must be.
class Receiver final : public QObject, public mCallBack
{
    Q_OBJECT
public:
    bool SendMessage(const QString &message, const QVariant &value) override;
    QList<QPair<QString, QVariant>> messages;
    QStringList names() const;
};

// The account's boxes and browser, recorded instead of shown.
struct Desktop {
    QStringList messages;
    QList<QUrl> opened;
    Desktop();
    ~Desktop();
};

// Runs the event loop until the object has gone (deleteLater included).
bool waitUntilGone(const QPointer<QObject> &object);
} // namespace AccountTest
