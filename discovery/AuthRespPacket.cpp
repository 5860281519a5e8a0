/*
 * Parses a login answer. There is no fixed part, so the text right after the header is matched
 * against four keys: result code, error text, share list (replaced only when it contains ';') and
 * admin flag.
 */
#include "discovery/AuthRespPacket.h"

#include "discovery/AnswerFields.h"
#include "discovery/TextPartReader.h"

namespace
{

const KeyRule LoginKeys[] = {
    {"ERRCODE", AnswerFields::Result},
    {"ERRSTR", AnswerFields::Error},
    {"SHARELIST", AnswerFields::ReplaceShareList},
    {"ISADMIN", AnswerFields::IsAdmin},
};

} // namespace

bool AuthRespPacket::Parse(const uint8_t* data, size_t count, NAS& record)
{
    if (!DecodeHeader(data, count, FixedPartSize))
        return false;
    TextPartReader::Apply(TextStart(data, FixedPartSize), TextSize(FixedPartSize), LoginKeys, record);
    return true;
}
