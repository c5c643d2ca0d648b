
«
battlefield.proto"²
Battlefield
version (Rversion
id (Rid
seed (Rseed
width (Rwidth
mode (Rmode
scene (Rscene
name (Rname
flag (Rflag%
king	 (2.Battlefield.KingRking-
rewards
 (2.Battlefield.RewardRrewards'
roles (2.Battlefield.RoleRroles¢
KingFlag
id (Rid
head (Rhead
surface (Rsurface
bottom (Rbottom
pend1 (Rpend1
pend2 (Rpend2
pend3 (Rpend3î

Appearance
quality (Rquality
body_id (RbodyId

body_scale (R	bodyScale
	mounts_id (RmountsId
mounts_type (R
mountsType
	weapon_id (RweaponId
weapon_type (R
weaponType
flag (Rflagj
Reward
type (Rtype
id (Rid
value (Rvalue
rate (Rrate
flag (Rflag°
King
skills (Rskills7

appearance (2.Battlefield.AppearanceR
appearance+
flags (2.Battlefield.KingFlagRflags
name0 (Rname0
name1 (Rname1È
Role
	inputSlot (R	inputSlot
force (Rforce
level (Rlevel
name (Rname7

appearance (2.Battlefield.AppearanceR
appearance
hp_value (RhpValue 
hp_value_max (R
hpValueMax
move_x (RmoveX
move_y	 (RmoveY

move_speed
 (R	moveSpeed0
attack (2.Battlefield.Role.AttackRattack3
defense (2.Battlefield.Role.DefenseRdefense-
rewards (2.Battlefield.RewardRrewards
buffers (Rbuffers£
Attack
value (Rvalue
range (Rrange
power (Rpower
speed (Rspeed 
healthsteal (Rhealthsteal
	crit_rate (RcritRate
	crit_hurt (RcritHurt

block_rate (R	blockRate!
skill_normal	 (RskillNormal#
skill_special
 (RskillSpecialI
Defense
value (Rvalue
crit (Rcrit
block (Rblock"à
BattlefieldResult
id (Rid
version (Rversion
winner (Rwinner-
roles (2.BattlefieldResult.RoleRroles<

operations (2.BattlefieldResult.OperationR
operations3
rewards (2.BattlefieldResult.RewardRrewards
time (RtimeH
Role
id (Rid
left (Rleft
	inputSlot (R	inputSlotE
	Operation
tick (Rtick
n (Rn
target (RtargetB
Reward
type (Rtype
id (Rid
value (Rvalue