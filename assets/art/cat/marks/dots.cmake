# Spotted: round dots on the head, body and tail.
set(HEAD_MARK [=[
<circle cx="36" cy="25" r="4.5" fill="@SHADE@"/><circle cx="50" cy="21" r="5" fill="@SHADE@"/>
<circle cx="63" cy="27" r="4" fill="@SHADE@"/><circle cx="76" cy="40" r="3.5" fill="@SHADE@"/>]=])
set(BODY_MARK [=[
<circle cx="25" cy="95" r="5" fill="@SHADE@"/><circle cx="22" cy="115" r="4" fill="@SHADE@"/>
<circle cx="86" cy="98" r="5" fill="@SHADE@"/><circle cx="88" cy="118" r="4" fill="@SHADE@"/>
<circle cx="55" cy="102" r="3.5" fill="@SHADE@"/><circle cx="48" cy="116" r="3.5" fill="@SHADE@"/><circle cx="62" cy="118" r="3.5" fill="@SHADE@"/>]=])
set(TAIL_MARK [=[
<use xlink:href="#tail" stroke="@SHADE@" stroke-width="6" stroke-linecap="round" stroke-dasharray="0.1 13"/>]=])
