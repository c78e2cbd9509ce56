/*
 * Reads one FTP account from its settings element and writes it back. Both directions follow the
 * order of Child: the constructor counts the node's children and fills the field for each
 * position, and AsXMLElement puts its texts in that same order. Texts pass through Base64, while
 * secure and protocol are plain numbers. The password is read but not written.
 */
#include "FTPAccountItem.h"

#include "core/NumberText.h"
#include "core/TransportManager.h"
#include "platform/RuntimeExceptionPlus.h"

namespace
{
// The order is the stored format, so moving an entry would make existing settings load into the
// wrong fields. kChildren is the number of children; it sizes both arrays and ends the reading
// loop, so further children are ignored.
enum Child { kDirectory, kLogin, kName, kPass, kSecure, kServer, kProtocol, kChildren };

const char16_t *const kChildNames[kChildren] = {
    u"directory", u"login", u"name", u"pass", u"secure", u"server", u"protocol"};

QString decoded(const QString &base64)
{
    return QString::fromUtf8(TransportManager::FromBase64Lines(base64));
}

QDomElement child(const QString &name, const QString &text)
{
    QDomElement element = TransportManager::NewXMLElement(name);
    element.appendChild(TransportManager::NewXMLText(text));
    return element;
}
} // namespace

FTPAccountItem::FTPAccountItem(const QDomNode &node)
{
    try {
        int position = 0;
        for (QDomNode item = node.firstChild(); !item.isNull() && position < kChildren; item = item.nextSibling()) {
            // Comments are no children of the form; everything else counts by position.
            if (TransportManager::IsIgnorable(item))
                continue;
            // The position is taken before the check for content, so an empty child still uses up
            // its place: with an empty "pass" at 3, "secure" is still read at 4.
            const int at = position++;
            bool hasChild = false;
            const QString text = TransportManager::FirstChildText(item, &hasChild);
            if (!hasChild)
                continue;
            switch (at) {
            case kDirectory:
                directory = decoded(text);
                break;
            case kLogin:
                login = decoded(text);
                break;
            case kName:
                Name = decoded(text);
                break;
            case kPass:
                password = decoded(text);
                // The mark is set only for a password that is really there; an empty "pass", as
                // AsXMLElement writes it, leaves it off.
                legacyPassword = !password.isEmpty();
                break;
            case kSecure:
                secure = NumberText::leadingInteger(text) > 0;
                break;
            case kServer:
                server = decoded(text);
                break;
            case kProtocol:
                protocol = NumberText::leadingInteger(text);
                break;
            default:
                break;
            }
        }
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("FTPAccountItem.Constructor"));
    }
}

QDomElement FTPAccountItem::AsXMLElement() const
{
    try {
        const auto base64 = [](const QString &text) { return TransportManager::ToBase64Lines(text.toUtf8()); };
        // The texts must stand in the order of Child. The empty one is the place of "pass", which
        // has to stay so that the children after it keep their positions.
        const QString texts[kChildren] = {base64(directory), base64(login), base64(Name), QString(),
            secure ? QStringLiteral("1") : QStringLiteral("0"), base64(server), QString::number(protocol)};
        QDomElement element = TransportManager::NewXMLElement(QStringLiteral("AccountItem"));
        for (int i = 0; i < kChildren; ++i)
            element.appendChild(child(QString::fromUtf16(kChildNames[i]), texts[i]));
        return element;
    } catch (RuntimeException &e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("FTPAccountItem.AsXMLElement"));
    }
}

qint64 FTPAccountItem::shownProtocol() const
{
    // secure counts only while protocol is 0: secure with 0 gives 1, but secure with 2 stays 2.
    // Neither field is changed.
    return secure && protocol == kFTP ? kFTPWithTLS : protocol;
}
