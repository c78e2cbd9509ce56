#include "AboutWinConstants.h"

#include "LocalizedText.h"

namespace
{
QString aboutCopyrightText()
{
    return QStringLiteral("Copyright \u00A9 2025 Quenby Software. All rights reserved.");
}
} // namespace

namespace AboutWinConstants
{
QString kAppCopyright(const QString &language)
{
    return LocalizedText::lookup("AboutWinConstants.kAppCopyright", aboutCopyrightText(), language);
}
} // namespace AboutWinConstants
