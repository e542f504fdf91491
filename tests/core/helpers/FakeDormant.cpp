// A stand-in of the outside idle-time library for the idle-time tests. One
// source builds three variants: one that starts, one whose "Initiate"
// refuses (FAKE_DORMANT_REFUSES), one without "EndUp"
// (FAKE_DORMANT_WITHOUT_END_UP). The tests steer and read it through the
// FakeDormant* exports while it is loaded.

namespace {
int dormantTime = 0;
int initiateCalls = 0;
int endUpCalls = 0;
}  // namespace

extern "C" {

int Initiate() {
    ++initiateCalls;
#ifdef FAKE_DORMANT_REFUSES
    return 0;
#else
    return 1;
#endif
}

int GetDormantTime() {
    return dormantTime;
}

#ifndef FAKE_DORMANT_WITHOUT_END_UP
void EndUp() {
    ++endUpCalls;
}
#endif

void FakeDormantSetTime(int seconds) {
    dormantTime = seconds;
}
int FakeDormantInitiateCalls() {
    return initiateCalls;
}
int FakeDormantEndUpCalls() {
    return endUpCalls;
}
}
