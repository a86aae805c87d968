#include "platform/x11/X11Sounds.h"

#include "core/Log.h"

#include <canberra.h>

namespace scrivio {

namespace {

const char* eventID(Sound sound)
{
    switch (sound) {
    case Sound::glass:
        return "complete";
    case Sound::tink:
        return "camera-shutter";
    case Sound::beep:
        return "bell";
    }
    return "bell";
}

} // namespace

X11Sounds::~X11Sounds()
{
    if (m_context)
        ca_context_destroy(m_context);
}

bool X11Sounds::ensureContext()
{
    if (m_context)
        return true;
    if (m_off)
        return false;
    int error = ca_context_create(&m_context);
    if (error == CA_SUCCESS)
        error = ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Scrivio", nullptr);
    if (error == CA_SUCCESS)
        error = ca_context_open(m_context);
    if (error != CA_SUCCESS) {
        switchOff(error);
        return false;
    }
    return true;
}

void X11Sounds::play(Sound sound)
{
    if (!ensureContext())
        return;
    const int error = ca_context_play(m_context, 0, CA_PROP_EVENT_ID, eventID(sound), nullptr);
    if (error != CA_SUCCESS)
        switchOff(error);
}

void X11Sounds::switchOff(int error)
{
    // A missing sound server fails every play, and the audio library below reports each failure on
    // standard error itself: one failure is enough to stop trying.
    if (m_context)
        ca_context_destroy(m_context);
    m_context = nullptr;
    m_off = true;
    Log::info(QStringLiteral("sounds off: ") + QString::fromUtf8(ca_strerror(error)));
}

} // namespace scrivio
