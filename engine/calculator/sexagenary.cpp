#include "sexagenary.h"

#include "line_text.h"

namespace ruvo {

void KNSTr(CalcState& s) {
    if (s.KNSNo >= 1 && s.KNSNo <= 60) setName(s.KNSNm, sexagenaryName(s.KNSNo));
}

void KBTr(CalcState& s) {
    if (s.DKNS >= 1 && s.DKNS <= 60) setName(s.KBNm, voidBranches(s.DKNS));
}

void JKaN(CalcState& s) {
    if (isYang(stemOf(s.DKNS)))
        setName(s.JKaNNm, u"陽干(兄姉)");
    else
        setName(s.JKaNNm, u"陰干(弟妹)");
}

} // namespace ruvo
