#pragma once

// The status record of one login: named values that the control connection
// hands to every action and sequence (logged-in flag, transfer counters,
// current remote directory). Reading a missing entry stores its default.

#include <QString>
#include <QStringConverter>
#include <QVariant>
#include <QVariantHash>

#include <memory>

class FTPStatus final
{
public:
    QVariant Retrieve(const QString &key, const QVariant &defaultValue);
    void Set(const QString &key, const QVariant &value) { m_values.insert(key, value); }
    bool HasSetting(const QString &key) const { return m_values.contains(key); }

    bool LoggedIn() { return Retrieve(QStringLiteral("LoggedIn"), false).toBool(); }
    void setLoggedIn(bool value) { Set(QStringLiteral("LoggedIn"), value); }
    double TransferOffset() { return Retrieve(QStringLiteral("TransferOffset"), 0).toDouble(); }
    void setTransferOffset(double value) { Set(QStringLiteral("TransferOffset"), value); }
    double TransferMax() { return Retrieve(QStringLiteral("TransferMax"), 0).toDouble(); }
    void setTransferMax(double value) { Set(QStringLiteral("TransferMax"), value); }
    QString CurrentDirectory() { return Retrieve(QStringLiteral("CurrentDirectory"), QString()).toString(); }
    void setCurrentDirectory(const QString &value) { Set(QStringLiteral("CurrentDirectory"), value); }
    // The session's text encoding, which listings are read in.
    QStringConverter::Encoding Encoding()
    {
        return QStringConverter::Encoding(Retrieve(QStringLiteral("Encoding"), int(QStringConverter::Latin1)).toInt());
    }
    void setEncoding(QStringConverter::Encoding value) { Set(QStringLiteral("Encoding"), int(value)); }

private:
    QVariantHash m_values;
};

using FTPStatusPtr = std::shared_ptr<FTPStatus>;
