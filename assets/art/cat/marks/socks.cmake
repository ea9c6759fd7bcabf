# White socks (the paws use the light colour), a crescent moon on the forehead, a white tail tip.
set(PAW "@LIGHT@")
set(HEAD_MARK [=[
<path d="M 52 15 A 10 10 0 1 0 52 35 A 7.5 7.5 0 1 1 52 15 Z" fill="#F6D365"/>]=])
set(BODY_MARK [=[
<ellipse cx="55" cy="84" rx="9" ry="6" fill="@LIGHT@"/>]=])
set(TAIL_MARK [=[
<path d="M 107 81 C 106 75 109 70 112 72" fill="none" stroke="@LIGHT@" stroke-width="10" stroke-linecap="round"/>]=])
