// The names the MIDI layer shows for RtMidi's full port names, and which ports are the backend's own.
#include "Platform/Midi/RtMidiPortNames.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace Platform::Midi {

namespace {

// Empty text counts as not digits, so a half address such as "20:" is rejected. The cast to
// unsigned char keeps std::isdigit defined for bytes above 127.
bool AllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
}

// "20:0" -> "20"; empty when text is not a sequencer address.
std::string_view AddressClient(std::string_view text)
{
    // Both sides of the first colon must be non-empty runs of digits. For example, "20:0" gives
    // "20", while "a:0" and "20" give empty.
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos || !AllDigits(text.substr(0, colon)) ||
        !AllDigits(text.substr(colon + 1))) {
        return {};
    }
    return text.substr(0, colon);
}

}  // namespace

RtMidiPortNames::Parts RtMidiPortNames::Split(RtMidiApi api, std::string_view fullName)
{
    std::string_view rest = fullName;
    std::string_view key;
    if (api == RtMidiApi::Alsa) {
        // The address is taken from the last space-separated word, so client and port names may
        // themselves contain spaces. For example, "Midi Through:Midi Through Port-0 14:0" leaves
        // rest "Midi Through:Midi Through Port-0" with key "14".
        const size_t space = rest.rfind(' ');
        if (space != std::string_view::npos) {
            key = AddressClient(rest.substr(space + 1));
            // When the last word is no address, rest keeps the whole name and the key stays empty,
            // so the client name becomes the key.
            if (!key.empty()) {
                rest = rest.substr(0, space);
            }
        }
    }
    Parts parts;
    // Only the first colon splits, so a port name may contain further colons.
    const size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
        parts.client = std::string(rest);
        parts.port = std::string(rest);
    } else {
        parts.client = std::string(rest.substr(0, colon));
        parts.port = std::string(rest.substr(colon + 1));
    }
    parts.clientKey = key.empty() ? parts.client : std::string(key);
    return parts;
}

std::vector<std::string> RtMidiPortNames::Shown(RtMidiApi api, const std::vector<std::string>& fullNames)
{
    std::vector<Parts> parts;
    // Counts ports per client key, so two ALSA clients with the same name but different numbers
    // are counted apart. For example, two ports under key "20" are each shown by their port name.
    std::map<std::string, int> portsOfClient;
    for (const std::string& full : fullNames) {
        parts.push_back(Split(api, full));
        ++portsOfClient[parts.back().clientKey];
    }
    std::vector<std::string> shown;
    for (const Parts& p : parts) {
        shown.push_back(portsOfClient[p.clientKey] == 1 ? p.client : p.port);
    }
    return shown;
}

bool RtMidiPortNames::IsOwn(RtMidiApi api, std::string_view fullName, std::string_view ownClient)
{
    const std::string client = Split(api, fullName).client;
    if (client == ownClient) {
        return true;
    }
    // Accepts only a suffix of one dash and at least one digit. For example, "name-01" is
    // accepted, while "name-" fails the length test and "name-x" fails the digit test.
    return api == RtMidiApi::Jack && client.size() > ownClient.size() + 1 &&
           std::string_view(client).substr(0, ownClient.size()) == ownClient &&
           client[ownClient.size()] == '-' &&
           AllDigits(std::string_view(client).substr(ownClient.size() + 1));
}

}  // namespace Platform::Midi
