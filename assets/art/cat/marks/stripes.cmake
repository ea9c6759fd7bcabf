# Tabby: stripes on the forehead and flanks, rings on the tail.
set(HEAD_MARK [=[
<path d="M 40 16 L 42 28 M 48 15 L 48 29 M 56 16 L 54 28" stroke="@SHADE@" stroke-width="4" stroke-linecap="round"/>
<path d="M 11 40 L 22 42 M 11 48 L 20 48 M 85 40 L 74 42 M 85 48 L 76 48" stroke="@SHADE@" stroke-width="4" stroke-linecap="round"/>]=])
set(BODY_MARK [=[
<path d="M 14 96 Q 26 98 30 90 M 12 110 Q 26 112 32 104 M 96 96 Q 84 98 80 90 M 98 110 Q 84 112 78 104" fill="none" stroke="@SHADE@" stroke-width="5" stroke-linecap="round"/>]=])
set(TAIL_MARK [=[
<use xlink:href="#tail" stroke="@SHADE@" stroke-width="10" stroke-dasharray="5 8" stroke-dashoffset="-6"/>]=])
