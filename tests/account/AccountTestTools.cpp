/*
 * Builds canned answers of a billing system and a hosting API, serves them over a loopback HTTPS
 * server, and records what the account code asks, reports and opens. Services starts the server
 * and points the settings at it; its handler reads the public members billing and api when a
 * request comes in, so a test can change the replies between requests. Recorded requests are read
 * back with the same path and form helpers that the handler uses.
 */
#include "AccountTestTools.h"

#include <QCoreApplication>
#include <QUrlQuery>

#include "TestSupport.h"
#include "account/AccountServices.h"
#include "core/Preferences.h"
#include "net/http/HTTPSecureSocketTQM.h"

namespace AccountTest
{
namespace
{
QByteArray pathOf(const QByteArray &target)
{
    const qsizetype query = target.indexOf('?');
    return query < 0 ? target : target.left(query);
}

void element(QByteArray &out, const char *name, const QByteArray &value)
{
    // An empty value writes no element at all, so the reader meets a missing field, not an empty
    // one.
    if (value.isEmpty())
        return;
    QByteArray text = value;
    // The ampersand goes first; done last, it would escape the ampersands that the other two
    // replacements bring in.
    text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    out += '<' + QByteArray(name) + '>' + text + "</" + QByteArray(name) + '>';
}
} // namespace

QByteArray productsAnswer(const QList<Product> &products)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<whmcsapi>\n<action>getclientsproducts</action>\n"
                     "<result>success</result>\n<clientid>7</clientid>\n<numreturned>" +
        QByteArray::number(products.size()) + "</numreturned>\n";
    // With no products the products element is left out altogether, while numreturned says 0.
    if (!products.isEmpty()) {
        out += "<products>\n";
        for (const Product &p : products) {
            out += "<product>";
            element(out, "domain", p.domain);
            element(out, "status", p.status);
            element(out, "username", p.username);
            element(out, "password", p.password);
            element(out, "serverip", p.serverip);
            // extra goes in unescaped, so it has to be well-formed XML by itself.
            out += p.extra + "</product>\n";
        }
        out += "</products>\n";
    }
    return out + "</whmcsapi>\n";
}

HttpFixture::Reply xmlReply(const QByteArray &body, int status)
{
    HttpFixture::Reply reply = HttpFixture::Reply::text(body, "text/xml");
    reply.status = status;
    return reply;
}

QByteArray billingError(const QByteArray &message)
{
    return "<?xml version=\"1.0\"?><whmcsapi><result>error</result><message>" + message + "</message></whmcsapi>";
}

QByteArray cpanelAnswer(const QList<QByteArray> &entries, const QByteArray &result)
{
    QByteArray out = "<?xml version=\"1.0\" ?>\n<cpanelresult>\n<apiversion>2</apiversion>\n";
    for (const QByteArray &entry : entries)
        out += "<data>" + entry + "</data>\n";
    return out + "<event><result>" + result + "</result></event>\n<module>Park</module>\n</cpanelresult>\n";
}

QByteArray addOnEntry(const QByteArray &domain, const QByteArray &basedir)
{
    return "<domain>" + domain + "</domain><basedir>" + basedir + "</basedir><status>not redirected</status>";
}

QByteArray mailEntry(const QByteArray &email, const QByteArray &login)
{
    return "<email>" + email + "</email><login>" + login + "</login><diskquota>250</diskquota>";
}

QMap<QString, QString> formOf(const HttpFixture::Received &request)
{
    QMap<QString, QString> fields;
    const QByteArrayList pairs = request.body.split('&');
    for (const QByteArray &pair : pairs) {
        const qsizetype eq = pair.indexOf('=');
        auto decode = [](QByteArray text) {
            // Plus signs become blanks before the percent decoding, so a+b%2Bc gives "a b+c"; the
            // other way round the encoded plus would turn into a blank too.
            return QString::fromUtf8(QByteArray::fromPercentEncoding(text.replace('+', ' ')));
        };
        fields.insert(decode(pair.left(eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1)));
    }
    return fields;
}

// The steps build on each other: the server needs the certificate files, and the settings need the
// server's address. A failure returns early with m_ok still false and the reason in m_error, so
// check ok() before using the rest.
Services::Services()
{
    m_certificates = HttpFixture::makeCertificates(m_dir.filePath(QStringLiteral("certs")));
    if (!m_certificates.ok) {
        m_error = m_certificates.error;
        return;
    }
    if (!m_server.listenTls(m_certificates.certificateFile, m_certificates.keyFile)) {
        m_error = QStringLiteral("the HTTPS fixture does not listen");
        return;
    }
    // The handler holds this, so the object must stay where it is while the server can still call
    // it.
    m_server.setHandler([this](const HttpFixture::Received &request) {
        const QByteArray path = pathOf(request.target);
        if (path == "/whmcs5/actions/client_products")
            return billing;
        // A function without an entry in api gets an empty XML body, not the 404 of an unknown
        // path.
        if (path == "/cpanelAPI/api.php")
            return api.value(
                formOf(request).value(QStringLiteral("function")), HttpFixture::Reply::text("", "text/xml"));
        HttpFixture::Reply missing = HttpFixture::Reply::text("not here");
        missing.status = 404;
        return missing;
    });
    pointSettingsHere();
    m_ok = true;
}

void Services::pointSettingsHere() const
{
    Preferences::SetStringValue(QStringLiteral("Pagloom_Billing_Base"), m_server.url(QString()));
    Preferences::SetStringValue(QStringLiteral("Pagloom_API_Base"), m_server.url(QString()));
    Preferences::SetStringValue(QStringLiteral("Pagloom_Trusted_CA_File"), m_certificates.caFile);
}

bool Services::waitForEarlierAnswers()
{
    HTTPSecureSocketTQM marker;
    marker.ExtraCaFile = m_certificates.caFile;
    bool done = false;
    QObject::connect(&marker, &GuardedHTTPSocket::PageReceived, [&] { done = true; });
    // The handler has no route for this path and answers with its 404; what counts is that the
    // answer arrives, not what it says.
    marker.Get(m_server.url(QStringLiteral("/marker")));
    return TestSupport::waitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return done;
    });
}

QList<HttpFixture::Received> Services::requestsFor(const QByteArray &path) const
{
    QList<HttpFixture::Received> found;
    for (const HttpFixture::Received &request : m_server.requests()) {
        if (pathOf(request.target) == path)
            found << request;
    }
    return found;
}

QList<QMap<QString, QString>> Services::apiCalls(const QString &function) const
{
    QList<QMap<QString, QString>> calls;
    for (const HttpFixture::Received &request : requestsFor("/cpanelAPI/api.php")) {
        const QMap<QString, QString> form = formOf(request);
        if (form.value(QStringLiteral("function")) == function)
            calls << form;
    }
    return calls;
}

bool Receiver::SendMessage(const QString &message, const QVariant &value)
{
    messages.append({message, value});
    return false;
}

QStringList Receiver::names() const
{
    QStringList list;
    for (const auto &m : messages)
        list << m.first;
    return list;
}

Desktop::Desktop()
{
    // Both recorders hold this and write into its lists, so the destructor puts the services back
    // before the lists go.
    AccountServices::services().message = [this](const QString &text) { messages << text; };
    AccountServices::services().openUrl = [this](const QUrl &url) {
        opened << url;
        return true;
    };
}

Desktop::~Desktop()
{
    AccountServices::reset();
}

bool waitUntilGone(const QPointer<QObject> &object)
{
    return TestSupport::waitFor([&] {
        // Plain event processing can leave deleteLater requests waiting, so they are sent
        // explicitly at each check; the QPointer turns null by itself once the object is
        // destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return object.isNull();
    });
}
} // namespace AccountTest
