# A five-petal flower on the forehead and on the chest.
set(FLOWER [=[
<circle cx="0" cy="-6" r="4" fill="@SHADE@"/><circle cx="5.7" cy="-1.9" r="4" fill="@SHADE@"/>
<circle cx="3.5" cy="4.9" r="4" fill="@SHADE@"/><circle cx="-3.5" cy="4.9" r="4" fill="@SHADE@"/>
<circle cx="-5.7" cy="-1.9" r="4" fill="@SHADE@"/><circle cx="0" cy="0" r="3" fill="#FFF3B0"/>]=])
set(HEAD_MARK [=[
<g transform="translate(48 27)">@FLOWER@</g>]=])
set(BODY_MARK [=[
<g transform="translate(55 106) scale(1.3)">@FLOWER@</g>]=])
set(TAIL_MARK [=[
<use xlink:href="#tail" stroke="@SHADE@" stroke-width="6" stroke-linecap="round" stroke-dasharray="0.1 16" stroke-dashoffset="-4"/>]=])
