# Skin accessories and fur patterns. Variant a is the plain cat; b wears a scarf (on the body) and has
# darker points (ear tips and tail tip); c, the premium skin, wears a little top hat (on the head),
# a glossy sheen and a pale tail tip. Accessories use the colour's accent, which differs from its fur;
# the colour's own mark stays on every variant.
set(ACCESSORY_SCARF [=[
<path d="M 27 71 Q 55 84 83 71 L 85 80 Q 55 94 25 80 Z" fill="@ACCENT@" stroke="@OUTLINE@" stroke-width="2.5" stroke-linejoin="round"/>
<path d="M 33 82 L 29 102 L 41 100 L 43 86 Z" fill="@ACCENT@" stroke="@OUTLINE@" stroke-width="2.5" stroke-linejoin="round"/>
<path d="M 38 77 L 36 86 M 54 82 L 54 90 M 70 78 L 71 87" stroke="#FFFFFF" stroke-width="2.5" stroke-linecap="round" opacity="0.8"/>]=])
set(ACCESSORY_HAT [=[
<g transform="rotate(-8 48 20)">
  <path d="M 28 23 Q 48 15 68 23 L 66 27 Q 48 20 30 27 Z" fill="#3A3A48" stroke="@OUTLINE@" stroke-width="2" stroke-linejoin="round"/>
  <rect x="36" y="5" width="24" height="17" rx="3" fill="#3A3A48" stroke="@OUTLINE@" stroke-width="2"/>
  <rect x="37" y="14" width="22" height="5" fill="@ACCENT@"/>
  <circle cx="56" cy="16.5" r="3.2" fill="#FFFFFF" stroke="@ACCENT@" stroke-width="1.5"/>
</g>]=])

# Points: the ear tips and the tail's end in the colour's shade.
set(FUR_POINTS_EAR [=[
<path d="M 17 6 L 16 20 L 29 13.5 Z" fill="@SHADE@"/><path d="M 79 6 L 67 13.5 L 80 20 Z" fill="@SHADE@"/>
<path d="M 15 34 L 17 6 L 41 21 Z M 55 21 L 79 6 L 81 34 Z" fill="none" stroke="@OUTLINE@" stroke-width="3" stroke-linejoin="round"/>]=])
set(FUR_POINTS_TAIL [=[
<path d="M 105 81 C 104 75 108 69 112 72" fill="none" stroke="@SHADE@" stroke-width="10" stroke-linecap="round"/>]=])
# Sheen: one soft diagonal gloss over the head and the body.
set(FUR_SHEEN_HEAD [=[
<path d="M 26 70 L 52 12 L 64 12 L 38 70 Z" fill="#FFFFFF" opacity="0.3"/>]=])
set(FUR_SHEEN_BODY [=[
<path d="M 18 140 L 58 62 L 72 62 L 32 140 Z" fill="#FFFFFF" opacity="0.3"/>]=])
set(FUR_SHEEN_TAIL [=[
<path d="M 105 81 C 104 75 108 69 112 72" fill="none" stroke="@LIGHT@" stroke-width="10" stroke-linecap="round"/>]=])
