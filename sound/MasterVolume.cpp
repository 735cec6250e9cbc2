/*
 * Reads and writes one winmm volume control as a fraction of its 16-bit raw range. Both functions
 * go the same way: FindVolumeControl opens the mixer and looks up the control, a details structure
 * carries the value under the control's ID, and the mixer is closed again. No handle or ID is kept
 * between calls, so each call looks the control up afresh.
 */
#include "sound/MasterVolume.h"

#include <windows.h>

#include <mmsystem.h>

namespace Kite {

namespace {

// Opens mixer 0 and finds the wave-out line's volume control.
bool FindVolumeControl(HMIXER& mixer, MIXERCONTROLA& control)
{
    // On success the mixer stays open and the caller must close it; after a failed lookup it is
    // closed here.
    if (mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR)
        return false;
    MIXERLINEA line = {};
    line.cbStruct = sizeof(line);
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
    MIXERLINECONTROLSA controls = {};
    control = {};
    if (mixerGetLineInfoA(reinterpret_cast<HMIXEROBJ>(mixer), &line, MIXER_GETLINEINFOF_COMPONENTTYPE) ==
        MMSYSERR_NOERROR) {
        controls.cbStruct = sizeof(controls);
        // The line query above fills in dwLineID, so it has to come first.
        controls.dwLineID = line.dwLineID;
        controls.dwControlType = MIXERCONTROL_CONTROLTYPE_VOLUME;
        controls.cControls = 1;
        controls.cbmxctrl = sizeof(control);
        controls.pamxctrl = &control;
        if (mixerGetLineControlsA(reinterpret_cast<HMIXEROBJ>(mixer), &controls, MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
            MMSYSERR_NOERROR)
            return true;
    }
    mixerClose(mixer);
    return false;
}

}  // namespace

bool ReadMasterVolume(double& volume)
{
    // Set before anything can fail, so a false result comes with 0.
    volume = 0;
    HMIXER mixer;
    MIXERCONTROLA control;
    if (!FindVolumeControl(mixer, control))
        return false;
    MIXERCONTROLDETAILS_UNSIGNED value = {};
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof(details);
    details.dwControlID = control.dwControlID;
    details.cChannels = 1;
    details.cbDetails = sizeof(value);
    details.paDetails = &value;
    const bool ok = mixerGetControlDetailsA(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                                            MIXER_GETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
    mixerClose(mixer);
    // The factor is 1/65535: raw 65535 gives 1 and raw 32768 about 0.50001.
    if (ok)
        volume = value.dwValue * 1.5259021896696422e-05;
    return ok;
}

bool WriteMasterVolume(double volume)
{
    HMIXER mixer;
    MIXERCONTROLA control;
    if (!FindVolumeControl(mixer, control))
        return false;
    MIXERCONTROLDETAILS_UNSIGNED value = {};
    // Clamped before scaling so that the result stays within 0..65535. The cast drops the
    // fraction: 0.5 × 65535 = 32767.5 becomes 32767, which reads back as about 0.49999.
    value.dwValue = DWORD((volume < 0 ? 0 : volume > 1 ? 1 : volume) * 65535.0);
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof(details);
    details.dwControlID = control.dwControlID;
    // With a count of 1 the single value applies to all channels of the control.
    details.cChannels = 1;
    details.cbDetails = sizeof(value);
    details.paDetails = &value;
    const bool ok = mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(mixer), &details,
                                           MIXER_SETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
    mixerClose(mixer);
    return ok;
}

}  // namespace Kite
