# Skin accessories. Variant a is the plain cat; b wears a scarf (on the body), c a little top hat (on
# the head). Both use the colour's accent, which differs from its fur.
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
