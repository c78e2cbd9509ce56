#pragma once

// One page's address and sitemap attributes as read from an imported sitemap
// or URL list, or as remembered across a rescan. Values are kept as read: the
// priority is the one number taken, -1.0 meaning "not set"; the date and the
// change frequency stay raw text.

#include <QString>

class QXmlStreamReader;

class SitemapURLItem final
{
public:
    static constexpr float kNoPriority = -1.0f;

    SitemapURLItem() = default;
    // Reads one child element of a sitemap's root from its start element to
    // its end element, taking its loc, priority, changefreq and lastmod.
    explicit SitemapURLItem(QXmlStreamReader &reader);

    QString GetURL() const { return URL; }
    QString GetFrequency() const { return Frequency; }
    QString GetModificationDate() const { return ModificationDate; }
    float GetPriority() const { return Priority; }
    void SetURL(const QString &url) { URL = url; }
    void SetPriority(float priority) { Priority = priority; }
    void SetModificationDate(const QString &date) { ModificationDate = date; }
    void SetFrequency(const QString &frequency) { Frequency = frequency; }

    // The decimal number at the start of the text ("." as the point, any
    // locale); 0.0 when the text does not start with one.
    static float leadingNumber(QStringView text);

    QString URL;
    float Priority = kNoPriority;
    QString ModificationDate;
    QString Frequency;
};
