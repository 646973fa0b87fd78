#include "Catalogue/System/LinearTimeParameterDescriptor.h"

#include <Poco/NumberParser.h>

#include <locale>
#include <sstream>

namespace Corvane::LinearTimeText
{
std::string secondsToText (float seconds)
{
    std::ostringstream out;
    out.imbue (std::locale::classic());
    if (seconds >= 1.0f)
        out << seconds << " sec";
    else
        out << seconds * 1000.0f << " msec";
    return out.str();
}

double textToSeconds (const std::string& text)
{
    const auto prefixEnd = text.find_first_not_of ("0123456789.");
    const auto prefix = text.substr (0, prefixEnd);
    double seconds = Poco::NumberParser::parseFloat (prefix, '.', ',');
    if (text.size() >= 4 && prefixEnd != std::string::npos && text.find ("msec", prefixEnd) != std::string::npos)
        seconds *= 0.001;
    return seconds;
}
} // namespace Corvane::LinearTimeText
