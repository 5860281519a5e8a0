/*
 * Parses the answer to the network settings. After the header check, the 44-byte fixed part goes
 * into the record, then the text-part keys listed in the table are applied.
 */
#include "discovery/ConfigNetworkRespPacket.h"

#include "discovery/AnswerFields.h"
#include "discovery/TextPartReader.h"

namespace
{

const KeyRule NetworkKeys[] = {
    {"DEV_ID", AnswerFields::DevId},
    {"MOD_ID", AnswerFields::ModId},
    {"URL", AnswerFields::Url},
    {"ERROR", AnswerFields::Error},
    {"revision", AnswerFields::Revision},
    {"InitHDD", AnswerFields::InitHdd},
    {"DDNS", AnswerFields::DnsFromDhcp},
};

} // namespace

bool ConfigNetworkRespPacket::Parse(const uint8_t* data, size_t count, NAS& record)
{
    if (!DecodeHeader(data, count, FixedPartSize))
        return false;
    AnswerFields::ReadNetworkFixedPart(data, record);
    TextPartReader::Apply(TextStart(data, FixedPartSize), TextSize(FixedPartSize), NetworkKeys, record);
    return true;
}
