// The names the MIDI layer shows for RtMidi's full port names, and which ports are the backend's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Midi {

// The two RtMidi APIs the backend runs on.
enum class RtMidiApi : uint8_t {
    Alsa,  // the ALSA sequencer: "client:port client-number:port-number"
    Jack,  // a JACK server: "client:port"
};

// A device is shown by its client's name when that client has exactly one port in the direction
// listed, else by its port's name; the layer cuts the result to 31 units and the framework numbers
// names that repeat.
class RtMidiPortNames {
public:
    struct Parts {
        std::string client;     // the client's name
        std::string port;       // the port's name
        std::string clientKey;  // what tells clients apart (the ALSA client number, the JACK client name)
    };

    // Splits a full name; a name without the API's separators is its own client and port.
    static Parts Split(RtMidiApi api, std::string_view fullName);

    // The shown names of one direction's full names, in the same order.
    static std::vector<std::string> Shown(RtMidiApi api, const std::vector<std::string>& fullNames);

    // Whether the port belongs to a client named ownClient (JACK renames a second client of the same
    // name "name-01", "name-02" ...).
    static bool IsOwn(RtMidiApi api, std::string_view fullName, std::string_view ownClient);
};

}  // namespace Platform::Midi
